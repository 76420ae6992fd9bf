#pragma once
// The report skeleton the cloud's report modules share: their cache, pruning, score and smoothing.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_cloud/types.hpp"

namespace tessik_cloud::cloud_report {
namespace kit = tessik_core::kit;

// A report module names only what differs: its params or its mean's empty result.
template <typename Self, typename V, typename Record>
struct CloudReport : kit::Report<Self, types::CloudAlert, std::string, V, Record> {
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_cloud::cloud_report
