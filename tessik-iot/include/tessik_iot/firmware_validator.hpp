/*
 * Maps a text key to the version, digest and signers recorded for it, beside a small engine that
 * holds yes-or-no values.
 */
#pragma once
// Checks device firmware against the images its vendor signed.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::firmware_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct FirmwareRecord {
    std::string version;
    std::string digest;
    std::vector<std::string> signers;
    std::int64_t validated_at = 0;
};

struct FirmwareValidator : kit::SmallEngine<FirmwareValidator, types::IoTAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"firmware_validator", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    // Holds one record per key, so storing a newer version under the same key replaces the earlier
    // one and leaves no history here.
    kit::Locked<kit::Map<std::string, FirmwareRecord>> firmware;
};

}  // namespace tessik_iot::firmware_validator
