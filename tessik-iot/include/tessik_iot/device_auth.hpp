/*
 * Keeps device credentials, certificate links and counters on top of the shared report engine,
 * with DeviceAuthReport as the summary type handed to that engine.
 */
#pragma once
// Checks that devices prove who they are before they join.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::device_auth {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DeviceCredential {
    std::string device;
    std::string method;
    std::uint64_t failures = 0;
    std::int64_t issued_at = 0;
};

struct DeviceAuthReport {
    std::uint64_t attempts = 0;
    std::uint64_t failures = 0;
    // Starts at 0.0, so a report with no attempts can leave it alone; dividing 0.0 by 0.0 would
    // give NaN.
    double failure_share = 0.0;
    std::int64_t generated_at = 0;
};

struct DeviceAuth : kit::Report<DeviceAuth, types::IoTAlert, std::string, bool, DeviceAuthReport> {
    static constexpr auto components = kit::components({{"device_auth_cache", 4_MiB}, {"device_auth_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    // The engine's value type is bool, which reads as 0 or 1. A threshold of 0.5 falls between the
    // two, so it separates true from false whether or not the comparison is strict.
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, DeviceCredential>> credentials;
    kit::Locked<kit::Map<std::string, std::string>> certificate_of;
    kit::Counters<3> counters{};
};

}  // namespace tessik_iot::device_auth
