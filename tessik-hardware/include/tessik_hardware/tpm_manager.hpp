#pragma once
// Keeps TPM platform-register measurements and the keys sealed to them.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_hardware/hardware_engine.hpp"

namespace tessik_hardware::tpm_manager {
namespace kit = tessik_core::kit;

struct PcrMeasurement {
    std::string digest;
    std::string algorithm;
    std::int64_t measured_at = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t pcr_index = 0;
};

struct SealedKey {
    std::string handle;
    std::string policy;
    std::int64_t sealed_at = 0;
    std::uint32_t pcr_mask = 0;
};

struct TpmManager : hardware_engine::HardwareEngine<TpmManager> {
    kit::Locked<std::vector<PcrMeasurement>> measurements;
    kit::Locked<kit::Map<std::string, SealedKey>> sealed_keys;
    kit::Locked<kit::Map<std::string, std::string>> baselines;  // register -> expected digest
};

}  // namespace tessik_hardware::tpm_manager
