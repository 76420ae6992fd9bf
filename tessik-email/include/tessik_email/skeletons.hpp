#pragma once
// What several e-mail modules are built from: the report skeleton of four content detectors (a cache
// of 100,000, the share of scores above one half, smoothing by a tenth) and the small engine of five
// others (a cache of 50,000).
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_email/types.hpp"

namespace tessik_email::skeletons {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Record>
struct MessageReport : kit::Report<Self, types::EmailAlert, std::string, V, Record> {
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

template <typename Self, typename V>
struct MailEngine : kit::SmallEngine<Self, types::EmailAlert, std::string, V> {
    static constexpr std::size_t cache_capacity = 50'000;
};

}  // namespace tessik_email::skeletons
