#pragma once
// The report skeleton the look-alike domain monitor and the vishing detector share: the share of
// scores above one half and smoothing by a tenth.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_phishing/types.hpp"

namespace tessik_phishing::scored_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct ScoredReport : kit::Report<Self, types::PhishingAlert, std::string, V, Record> {
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_phishing::scored_report
