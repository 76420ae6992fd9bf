#pragma once
// What the endpoint monitors share: the window monitors score the share of events above zero and
// count them batch by batch; the report monitors smooth their stream with weight 0.1 and
// checkpoint the kit's report figures.
#include <cstdint>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_endpoint/types.hpp"

namespace tessik_endpoint::monitor_skeletons {
namespace kit = tessik_core::kit;

template <typename Self, typename K, typename V, typename Summary, typename... With>
struct EventWindow : kit::Window<Self, types::EndpointAlert, K, V, Summary, With...> {
    static constexpr kit::compute::PercentAbove compute{};
};

template <typename Self, typename K, typename V, typename Report, typename... With>
struct SmoothedReport : kit::Report<Self, types::EndpointAlert, K, V, Report, With...> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

// Events counted in one window, and the time the last of them was seen.
struct EventCount {
    std::uint64_t count = 0;
    std::uint64_t last_seen = 0;
};

}  // namespace tessik_endpoint::monitor_skeletons
