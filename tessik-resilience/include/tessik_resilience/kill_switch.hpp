/*
 * Holds the settings and state of a switch that acts on triggers: which are armed, what they do,
 * what was stopped and how often. A newly built switch is enabled through its base but not yet
 * engaged. The containers are locked one by one, while the plain members have no lock.
 */
#pragma once
// Cuts the network or stops processes when an attack is under way.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_resilience/resilience_report.hpp"

namespace tessik_resilience::kill_switch {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using KillReport = types::ReportFigures;

struct KillRecord {
    std::string target;
    std::string trigger;
    std::vector<std::string> actions;
    std::int64_t killed_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t restored_at = 0;
    std::uint64_t pid = 0;
    std::uint64_t severity = 0;
};

// Trigger figures, by trigger id.
struct TriggerStats {
    std::uint64_t fired = 0;
    std::uint64_t suppressed = 0;
    std::int64_t last_fired = 0;
    std::uint64_t targets = 0;
    std::uint64_t cooldown_secs = 0;
};

struct KillSwitch : resilience_report::ResilienceReport<KillSwitch, bool, KillReport> {
    static constexpr auto components = kit::components({{"kill_cache", 512_KiB}, {"kill_audit", 512_KiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 1'000, .history_limit = 1'024, .batch_size = 64};
    // A batch adds up: 1.0, 2.0 and 3.0 score 6.0, so many small values can weigh as much as one
    // large one.
    static constexpr kit::compute::Sum compute{};
    // New values get twice the weight that the quarantine module gives them: two inputs of 1.0
    // reach 0.36 from zero, not 0.19.
    static constexpr kit::fold::MovingAverage fold{0.2, 0.8};

    kit::Locked<kit::Set<std::string>> protected_processes;
    kit::Locked<kit::Set<std::string>> armed_triggers;
    kit::Locked<kit::Map<std::string, std::string>> trigger_actions;
    // Keyed by a number, while the armed triggers and their actions are keyed by text, so the same
    // value cannot serve for both lookups.
    kit::Locked<kit::Map<std::uint64_t, TriggerStats>> trigger_stats;
    kit::Locked<std::vector<KillRecord>> kills;
    // Holds a text once, whereas `kills` can hold several records for one target.
    kit::Locked<kit::Set<std::string>> killed;
    std::uint64_t activations = 0;
    double trigger_threshold = 0.9;
    resilience_report::CountMap by_trigger;
    resilience_report::CountMap by_target;
    resilience_report::CountMap by_action;
    kit::Counters<4> counters{};
    bool engaged = false;
};

}  // namespace tessik_resilience::kill_switch
