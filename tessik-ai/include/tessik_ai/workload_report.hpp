#pragma once
// The report skeleton the sandbox monitor and the shadow-AI detector share: one cache size, one
// score (the share of observations above one half) and one smoothing of the stream.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ai/types.hpp"

namespace tessik_ai::workload_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record, typename Entry>
struct WorkloadReport : kit::Report<Self, types::AiAlert, std::string, V, Record, kit::with::Entry<Entry>> {
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_ai::workload_report
