#pragma once
// What the cloud modules share: the report modules' cache, pruning, score and smoothing, and the
// small modules' flag cache.
#include <cstddef>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_cloud/types.hpp"

namespace tessik_cloud::cloud_holders {
namespace kit = tessik_core::kit;

// A report module names only what differs: its params or its mean's empty result.
template <typename Self, typename V, typename Record>
struct CloudReport : kit::Report<Self, types::CloudAlert, std::string, V, Record> {
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

// The small modules: a cache of flags by text beside their own records, and two counters.
template <typename Self>
struct FlagEngine : kit::SmallEngine<Self, types::CloudAlert, std::string, bool> {
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Counters<2> counters{};
};

}  // namespace tessik_cloud::cloud_holders
