/*
 * Stores a full record for each known device and a separate table of last-seen values, on a report
 * engine that is given RegistryReport as its summary type.
 */
#pragma once
// Knows every device on the IoT network and what it is.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::device_registry {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct RegistryReport {
    std::uint64_t devices = 0;
    std::uint64_t unknown = 0;
    double mean_trust = 0.0;
    std::int64_t generated_at = 0;
};

struct DeviceRegistry : kit::Report<DeviceRegistry, types::IoTAlert, std::string, std::uint8_t, RegistryReport> {
    static constexpr auto components = kit::components({{"registry_cache", 8_MiB}, {"registry_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, types::IoTDevice>> devices;
    // Unsigned, while IoTDevice::last_seen is signed. Comparing the two directly converts the
    // signed side, so -1 would turn into the largest 64-bit value and look like the latest time.
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_seen;
    kit::Counters<2> counters{};
};

}  // namespace tessik_iot::device_registry
