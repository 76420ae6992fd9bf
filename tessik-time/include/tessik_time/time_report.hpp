#pragma once
// The report skeleton both time checks use: a cache of 10,000 figures, 20,000 pruned entries and a
// stream smoothed with weight 0.1; each scores by the mean of its inputs.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_time/types.hpp"

namespace tessik_time::time_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Report>
struct TimeReport : kit::Report<Self, types::TimeAlert, std::string, V, Report> {
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

// One checkpoint: samples taken and how far they strayed.
struct DriftReport {
    std::uint64_t samples = 0;
    std::uint64_t rejected = 0;
    double mean_offset_ms = 0.0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_time::time_report
