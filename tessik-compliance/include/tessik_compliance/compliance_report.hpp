#pragma once
// The report skeleton the compliance library's four report modules share: its alert record and one
// smoothing of the stream.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_compliance/types.hpp"

namespace tessik_compliance::compliance_report {
namespace kit = tessik_core::kit;

template <typename Self, typename K, typename V, typename Record>
struct ComplianceReport : kit::Report<Self, types::ComplianceAlert, K, V, Record> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_compliance::compliance_report
