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

}  // namespace tessik_time::time_report
