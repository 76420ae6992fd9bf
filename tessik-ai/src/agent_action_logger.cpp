/*
 * Turns batches of agent actions into running statistics and joins two sets of such statistics.
 * Folding updates counts, distinct names, scores, traffic and the time span one action at a time;
 * merging rebuilds the same figures from two partial results. Means and rates cannot simply be
 * added, so merging weighs the means by their score counts and recomputes the rate from the joined
 * totals.
 */
#include "tessik_ai/agent_action_logger.hpp"

#include <cmath>

#include "tessik_ai/stat_folds.hpp"

namespace tessik_ai::agent_action_logger {
namespace {

// Set union in place; names already in `into` are left alone, so an agent seen on both sides
// counts once.
template <typename Set>
void unite(Set& into, const Set& from) {
    into.insert(from.begin(), from.end());
}

}  // namespace


void fold_actions(ActionStats& stats, std::span<const AgentAction> batch) {
    namespace sf = stat_folds;
    for (const auto& a : batch) {
        stats.actions += 1;
        sf::count(stats.per_type, action_type_name(a.type));
        stats.agents.insert(a.agent);
        stats.sessions.insert(a.session);
        stats.resources.insert(a.resource);
        // A score that is not a number would poison the mean for good; it counts as an action only.
        if (!std::isnan(a.score)) {
            // Raised before the mean is updated, because running_mean expects n to include the new
            // value and divides by it.
            stats.scored += 1;
            stats.mean_score = sf::running_mean(stats.mean_score, stats.scored, a.score);
            if (a.score > stats.max_score) stats.max_score = a.score;
            // The two thresholds are tested independently, so a score that reaches both is counted
            // in both.
            if (a.score >= kHighScore) stats.high_scores += 1;
            if (a.score >= kCriticalScore) stats.critical_scores += 1;
        }
        if (!a.succeeded) stats.failed += 1;
        stats.bytes_out += a.bytes_out;  // unsigned: wraps
        stats.bytes_in += a.bytes_in;
        sf::widen(stats.earliest, stats.latest, a.timestamp);
        // Depends on the count and span updated just above: 10 actions between 100 and 105 give 2
        // per second.
        stats.rate = sf::rate(stats.actions, stats.earliest, stats.latest);
    }
}

ActionStats merge_action_stats(const ActionStats& first, const ActionStats& second) {
    namespace sf = stat_folds;
    // Starts from a copy of `second`, so the maps and sets below need only the contents of `first`
    // added.
    ActionStats out = second;
    sf::add_counts(out.per_type, first.per_type);
    unite(out.agents, first.agents);
    unite(out.sessions, first.sessions);
    unite(out.resources, first.resources);
    out.actions = first.actions + second.actions;
    out.high_scores = first.high_scores + second.high_scores;
    out.critical_scores = first.critical_scores + second.critical_scores;
    out.failed = first.failed + second.failed;
    out.bytes_out = first.bytes_out + second.bytes_out;
    out.bytes_in = first.bytes_in + second.bytes_in;
    out.scored = first.scored + second.scored;
    for (std::size_t i = 0; i < out.tallies.size(); ++i) out.tallies[i] = first.tallies[i] + second.tallies[i];
    out.max_score = first.max_score > second.max_score ? first.max_score : second.max_score;
    // Each mean weighs as many scores as it was taken over.
    if (out.scored > 0) {
        const double n = static_cast<double>(out.scored);
        // Example: mean 0.2 over 1 score and 0.8 over 3 give 0.2 × 0.25 + 0.8 × 0.75 = 0.65. With
        // no scores on either side this is skipped, avoiding a division by zero.
        out.mean_score = first.mean_score * (static_cast<double>(first.scored) / n) +
                         second.mean_score * (static_cast<double>(second.scored) / n);
    }
    out.earliest = sf::earlier(first.earliest, second.earliest);
    out.latest = sf::later(first.latest, second.latest);
    out.rate = sf::rate(out.actions, out.earliest, out.latest);
    return out;
}

}  // namespace tessik_ai::agent_action_logger
