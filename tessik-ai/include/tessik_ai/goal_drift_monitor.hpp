/*
 * Keeps, for each objective, the scored steps taken towards it and the topic counts of both the
 * objective and the actions. Drift entries go to a separate bounded queue with only a key, time
 * and score, so they can outlive the tracker they came from.
 */
#pragma once
// Follows whether an agent's actions still serve the objective it was given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::goal_drift_monitor {

namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ObjectiveStep {
    std::string action;
    // The default lies below the 0.6 floor, so a step stored without a score reads as badly
    // aligned.
    double alignment = 0.0;
    std::int64_t timestamp = 0;
};

struct ObjectiveTracker {
    std::vector<ObjectiveStep> steps;
    std::vector<double> alignment_trend;
    kit::Map<std::string, std::uint64_t> objective_topics;
    kit::Map<std::string, std::uint64_t> action_topics;
    std::int64_t started_at = 0;
};

struct GoalDriftMonitor : kit::Module<GoalDriftMonitor, types::AiAlert> {
    static constexpr auto components = kit::components({{"goal_drift_monitor", 4_MiB}});
    static constexpr std::string_view cache_name = "drift_topic_cache";

    guard_holders::TextCache cache{30'000};
    kit::ChangeLog<> diffs;
    guard_holders::TrackedItems pruned;
    double alignment_floor = 0.6;
    // From an alignment of 1.0, two falls of this size leave 0.70, above the floor; a third leaves
    // 0.55, below it.
    double drift_step = 0.15;
    guard_holders::ScoreHistory history;
    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, ObjectiveTracker>> objectives;
    guard_holders::Queue<guard_holders::ScoredEntry> drifts{10'000};
    kit::Counters<4> counters{};
};

}  // namespace tessik_ai::goal_drift_monitor
