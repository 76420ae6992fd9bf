#pragma once
// Knows every device on the IoT network and what it is.
#include <cstdint>

namespace tessik_iot::device_registry {

struct RegistryReport {
    std::uint64_t devices = 0;
    std::uint64_t unknown = 0;
    double mean_trust = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_iot::device_registry
