#pragma once
// Follows how much each mobile device sends and to where.
#include <cstdint>
#include <string>

namespace tessik_mobile::network_traffic_monitor {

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

}  // namespace tessik_mobile::network_traffic_monitor
