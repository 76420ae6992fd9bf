/*
 * Fits the generic report skeleton to threat alerts, with string keys and one-byte cached values,
 * and adds the state correlation needs: a link map and a correlation list. The constants settle
 * budgets, limits, scoring and smoothing at compile time; only the link minimum is chosen at
 * construction.
 */
#pragma once
// Links indicators that appear together into correlations.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_threat_intel/types.hpp"

namespace tessik_threat_intel::threat_correlator {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct Correlation {
    std::string id;
    std::vector<std::string> indicators;
    double confidence = 0.0;
    std::int64_t found_at = 0;  // seconds since the Unix epoch, UTC
};

using CorrelatorReport = types::ReportFigures;

struct ThreatCorrelator
    : kit::Report<ThreatCorrelator, types::ThreatAlert, std::string, std::uint8_t, CorrelatorReport> {
    static constexpr auto components =
        kit::components({{"correlator_cache", 16_MiB}, {"correlator_audit", 256_KiB}});
    // The maximum age of 604'800 s is seven days: 7 × 86'400.
    static constexpr kit::ReportParams params{.cache_capacity = 500'000, .prune_limit = 100'000, .max_age = 604'800s};
    // With yes/no inputs passed as 1 and 0, the 0.5 mark falls between the two.
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // Only kept: nothing else in the module depends on it.
    explicit ThreatCorrelator(std::uint64_t min_links) : min_links(min_links) {}

    // Links and correlations sit behind separate locks, so a change to both is not a single step
    // to a reader.
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> links;
    kit::Locked<std::vector<Correlation>> correlations;
    kit::Counters<2> counters{};
    std::uint64_t min_links;
};

}  // namespace tessik_threat_intel::threat_correlator
