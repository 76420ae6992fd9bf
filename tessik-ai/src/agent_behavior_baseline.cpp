/*
 * Folds batches of behaviour events into global statistics and merges two such statistics. Folding
 * widens the time span and adds the batch size, leaving the anomaly count untouched; merging adds
 * both counts.
 */
#include "tessik_ai/agent_behavior_baseline.hpp"

#include "tessik_ai/stat_folds.hpp"

namespace tessik_ai::agent_behavior_baseline {

void fold_behavior(GlobalStats& stats, std::span<const BehaviorEvent> batch) {
    for (const auto& e : batch) stat_folds::widen(stats.earliest, stats.latest, e.timestamp);
    stats.events += batch.size();
}

GlobalStats merge_global_stats(const GlobalStats& first, const GlobalStats& second) {
    // A field not assigned below keeps the value from `second`.
    GlobalStats out = second;
    out.events = first.events + second.events;
    out.anomalies = first.anomalies + second.anomalies;
    out.earliest = stat_folds::earlier(first.earliest, second.earliest);
    out.latest = stat_folds::later(first.latest, second.latest);
    return out;
}

}  // namespace tessik_ai::agent_behavior_baseline
