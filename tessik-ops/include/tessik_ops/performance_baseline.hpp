#pragma once
// Learns the usual performance of hosts and services, so that a drop shows.
#include <cstdint>
#include <string>

namespace tessik_ops::performance_baseline {

struct BaselineMetric {
    std::string host;
    std::string metric;
    double mean = 0.0;
    double deviation = 0.0;
    std::int64_t measured_at = 0;
};

}  // namespace tessik_ops::performance_baseline
