/*
 * Declares the state of a report module for reputation scores, with separate guarded maps for the
 * scores, the weight of each source and the overrides.
 */
#pragma once
// Scores addresses and domains by the reputation their sources give them.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_threat_intel/types.hpp"

namespace tessik_threat_intel::reputation_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Reputation {
    std::string category;
    double score = 0.0;
    std::uint64_t reports = 0;
    std::int64_t updated_at = 0;  // seconds since the Unix epoch, UTC
};

struct SourceWeight {
    // Starts at zero, so a source used as a multiplier adds nothing until its weight is set.
    double weight = 0.0;
    std::uint64_t agreements = 0;
    std::uint64_t disagreements = 0;
};

struct ReputationReport {
    kit::Map<std::string, double> mean_by_category;
    std::uint64_t scored = 0;
    double mean_score = 0.0;
    std::int64_t generated_at = 0;
};

struct ReputationEngine
    : kit::Report<ReputationEngine, types::ThreatAlert, std::string, double, ReputationReport> {
    static constexpr auto components = kit::components({{"rep_cache", 16_MiB}, {"rep_audit", 4_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 500'000, .history_limit = 8'192, .batch_size = 256, .prune_limit = 500'000};
    static constexpr kit::compute::Mean compute{};
    // Half the weight `FeedManager` gives a new value, so one report moves the average less: 0.80
    // followed by 0.40 gives 0.78.
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};
    kit::Locked<kit::Map<std::string, Reputation>> reputations;
    kit::Locked<kit::Map<std::string, SourceWeight>> source_weights;
    // Kept apart from `reputations`, so replacing a reputation there leaves its override in place.
    kit::Locked<kit::Map<std::string, double>> overrides;
    kit::Counters<2> counters{};
};

}  // namespace tessik_threat_intel::reputation_engine
