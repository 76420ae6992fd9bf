#pragma once
// The report skeleton the endpoint's report monitors share: they smooth their stream with weight 0.1
// and checkpoint the kit's report figures.
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_endpoint/types.hpp"

namespace tessik_endpoint::monitor_report {
namespace kit = tessik_core::kit;

template <typename Self, typename K, typename V, typename Report, typename... With>
struct SmoothedReport : kit::Report<Self, types::EndpointAlert, K, V, Report, With...> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_endpoint::monitor_report
