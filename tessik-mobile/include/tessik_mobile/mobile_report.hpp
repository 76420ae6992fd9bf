#pragma once
// What the five mobile modules share: a cache of 10,000, a pruning map of 20,000, the mean as their
// score and the 0.1 moving average. A module names only what differs.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_mobile/types.hpp"

namespace tessik_mobile::mobile_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct MobileReport : kit::Report<Self, types::MobileAlert, std::string, V, Record> {
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_mobile::mobile_report
