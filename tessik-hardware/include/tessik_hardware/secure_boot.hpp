#pragma once
// Keeps the verifications of the boot chain.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_hardware/hardware_engine.hpp"

namespace tessik_hardware::secure_boot {
namespace kit = tessik_core::kit;

struct BootVerification {
    std::string component;
    std::string signer;
    std::int64_t verified_at = 0;  // seconds since the Unix epoch, UTC
    bool valid = false;
};

struct SecureBoot : hardware_engine::HardwareEngine<SecureBoot> {
    kit::Locked<std::vector<BootVerification>> verifications;
    kit::Locked<kit::Map<std::string, std::string>> expected_digests;  // component -> digest
    kit::Locked<std::vector<std::string>> revoked_signers;
};

}  // namespace tessik_hardware::secure_boot
