/*
 * Keeps current performance figures by name next to the baselines recorded for each host and
 * metric. The engine passes itself to its SmallEngine base, which can then use the budget and
 * cache capacity declared here. The two collections sit in separate holders, so reading both is
 * not one atomic step.
 */
#pragma once
// Learns the usual performance of hosts and services, so that a drop shows.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ops/types.hpp"

namespace tessik_ops::performance_baseline {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct BaselineMetric {
    std::string host;
    std::string metric;
    double mean = 0.0;
    double deviation = 0.0;
    std::int64_t measured_at = 0;
};

struct PerformanceBaseline : kit::SmallEngine<PerformanceBaseline, types::OpsAlert, std::string, double> {
    static constexpr auto components = kit::components({{"performance_baseline", 2_MiB}});
    static constexpr std::size_t cache_capacity = 5'000;
    kit::Locked<kit::Map<std::string, double>> current;
    kit::Locked<std::vector<BaselineMetric>> baselines;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ops::performance_baseline
