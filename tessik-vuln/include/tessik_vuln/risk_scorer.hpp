/*
 * Fits the report skeleton to vulnerability alerts with floating-point cached values, and keeps
 * each asset's score apart from the factors, in two maps with a lock each. The skeleton's settings
 * are compile-time constants.
 */
#pragma once
// Weighs vulnerabilities by the assets they sit on into one risk score.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_vuln/types.hpp"

namespace tessik_vuln::risk_scorer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct AssetRisk {
    std::string owner;
    double score = 0.0;
    std::uint64_t findings = 0;
    std::int64_t scored_at = 0;  // seconds since the Unix epoch, UTC
};

struct RiskFactors {
    double exposure = 0.0;
    double criticality = 0.0;
    double exploitability = 0.0;
};

using RiskReport = types::ReportFigures;

struct RiskScorer : kit::Report<RiskScorer, types::VulnAlert, std::string, double, RiskReport> {
    static constexpr auto components = kit::components({{"risk_cache", 4_MiB}, {"risk_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .prune_limit = 100'000};
    // A plain mean gives each input the same say, so any weighting must already be in the inputs:
    // 9 and 1 score 5, whichever asset they belong to.
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, AssetRisk>> assets;
    kit::Locked<kit::Map<std::string, RiskFactors>> factors;
    kit::Counters<2> counters{};
};

}  // namespace tessik_vuln::risk_scorer
