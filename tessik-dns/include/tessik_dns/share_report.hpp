#pragma once
// The report skeleton the rate limiter and the DoH proxy share: one score (the share of
// observations above one half), one smoothing of the stream and two counters.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_dns/types.hpp"

namespace tessik_dns::share_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct ShareReport : kit::Report<Self, types::DnsAlert, std::string, V, Record> {
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Counters<2> counters{};
};

}  // namespace tessik_dns::share_report
