#pragma once
// The report skeleton of the regulatory library's modules: text keys with a flag, its alert record,
// and the usual smoothing of the stream.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_regulatory/types.hpp"

namespace tessik_regulatory::regulatory_report {
namespace kit = tessik_core::kit;

template <typename Self, typename Record>
struct RegulatoryReport : kit::Report<Self, types::RegulatoryAlert, std::string, bool, Record> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_regulatory::regulatory_report
