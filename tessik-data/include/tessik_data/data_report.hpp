#pragma once
// The report skeleton of the data-protection library's modules: text keys, its alert record and
// the smoothing of the stream by a tenth that all but the access controller use.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_data/types.hpp"

namespace tessik_data::data_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct DataReport : kit::Report<Self, types::DataAlert, std::string, V, Record> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

}  // namespace tessik_data::data_report
