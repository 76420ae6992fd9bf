/*
 * Keeps one traffic record per key in a locked map on the shared mobile report base, with a
 * tighter pruning limit than the base's.
 */
#pragma once
// Follows how much each mobile device sends and to where.
#include <cstdint>
#include <string>

#include "tessik_mobile/mobile_report.hpp"

namespace tessik_mobile::network_traffic_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DeviceTraffic {
    std::string top_destination;
    std::uint64_t bytes_out = 0;
    std::uint64_t bytes_in = 0;
    std::int64_t last_seen = 0;
};

struct TrafficReport {
    std::uint64_t devices = 0;
    std::uint64_t bytes_out = 0;
    double anomaly = 0.0;
    std::int64_t generated_at = 0;
};

struct NetworkTrafficMonitor : mobile_report::MobileReport<NetworkTrafficMonitor, std::uint64_t, TrafficReport> {
    static constexpr auto components =
        kit::components({{"mobile_traffic_cache", 4_MiB}, {"mobile_traffic_audit", 256_KiB}});
    // Hides the base's params as a whole rather than field by field, so the unchanged cache
    // capacity is repeated beside the lower pruning limit.
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 10'000};
    kit::Locked<kit::Map<std::string, DeviceTraffic>> devices;
    kit::Counters<2> counters{};
};

}  // namespace tessik_mobile::network_traffic_monitor
