#pragma once
// The report skeleton five social-engineering modules share: smoothing by a tenth; and the two that
// also share a cache of 10,000 and the share of scores above one half.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::soceng_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct SocengReport : kit::Report<Self, types::SocengAlert, std::string, V, Record> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

template <typename Self, typename V, typename Record>
struct HalfShareReport : SocengReport<Self, V, Record> {
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
};

}  // namespace tessik_soceng::soceng_report
