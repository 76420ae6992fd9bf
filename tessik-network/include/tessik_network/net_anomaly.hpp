/*
 * Sets up a report skeleton that holds one double per address, with a moving average as its fold
 * and a fixed percent-above computation. The threshold passed at construction is a separate
 * run-time value: it is stored in the detector and does not alter the compile-time 0.5.
 */
#pragma once
// Per-address anomaly scores against a threshold.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::net_anomaly {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct AnomalyWindowSummary {
    std::uint64_t scored = 0;
    std::uint64_t anomalous = 0;
    double mean_score = 0.0;
};

// The traffic baseline the scores are measured against.
struct Baseline {
    // The three scales start at 1.0, so scaling by an untouched baseline leaves a value unchanged
    // and never divides by zero.
    double bytes_scale = 1.0;
    double packets_scale = 1.0;
    double connections_scale = 1.0;
    std::uint64_t samples = 0;
    std::uint64_t updated_at = 0;
};

struct AnomalyEvent {
    types::IpAddr address;
    double score = 0.0;
    std::string details;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
};

struct NetAnomalyDetector : kit::Report<NetAnomalyDetector, kit::NoAlerts, types::IpAddr, double, AnomalyWindowSummary> {
    static constexpr auto components =
        kit::components({{"net_anomaly_cache", 8_MiB}, {"net_anomaly_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .prune_limit = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    explicit NetAnomalyDetector(double threshold) : threshold(threshold) {}

    double threshold;
    // Held without a lock wrapper, unlike scores and events, so use from several threads needs
    // synchronization outside.
    Baseline baseline;
    kit::Locked<kit::Map<types::IpAddr, double>> scores;
    kit::Locked<std::vector<AnomalyEvent>> events;
};

}  // namespace tessik_network::net_anomaly
