#pragma once
// The report skeleton four e-mail content detectors share: a cache of 100,000, the share of scores
// above one half, smoothing by a tenth.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_email/types.hpp"

namespace tessik_email::message_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct MessageReport : kit::Report<Self, types::EmailAlert, std::string, V, Record> {
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_email::message_report
