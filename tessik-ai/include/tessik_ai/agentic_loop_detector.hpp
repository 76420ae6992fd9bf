/*
 * Keeps two views of what agents do: one window of steps shared by all sessions, and a tracker for
 * each session that holds its action order and counts. The window, the stored outputs and the
 * trackers are separate holders, so recording a step in all three takes several separate updates.
 */
#pragma once
// Notices AI agents caught in loops: a cache of recent actions, the recent steps, the contents of
// their outputs kept once, a step history and per-session trackers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/pruning.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::agentic_loop_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct LoopStep {
    std::string session;
    std::string agent;
    std::string action;
    std::string output_digest;
    std::int64_t timestamp = 0;
    std::uint64_t repeats = 0;
};

struct SessionTracker {
    std::string session;
    // Order matters here: A B A B and A A B B give the same action_counts, but only the first
    // alternates.
    std::vector<std::string> recent_actions;
    kit::Map<std::string, std::uint64_t> action_counts;
    std::uint64_t steps = 0;
    std::int64_t last_seen = 0;
};

struct AgenticLoopDetector : kit::Module<AgenticLoopDetector, types::AiAlert> {
    static constexpr auto components = kit::components({{"agentic_loop_detector", 4_MiB}});
    static constexpr std::string_view cache_name = "loop_action_cache";

    guard_holders::TextCache cache{50'000};
    // Holds up to 5,000 steps; nullopt means that age alone removes none.
    kit::Pruned<LoopStep, std::uint64_t> recent_steps{5'000, std::nullopt};
    std::uint64_t max_steps = 500'000;
    guard_holders::ContentStore outputs{5'000};
    agent_holders::StepHistory history;
    kit::Locked<kit::Map<std::string, SessionTracker>> trackers;
    kit::Counters<6> counters{};
    std::uint32_t warn_repeats = 5;
    // Keep this above warn_repeats: with 5 and 8 there are three repeats between the two limits,
    // and with equal values there would be none.
    std::uint32_t halt_repeats = 8;
    std::uint32_t max_cycle_length = 3;
};

}  // namespace tessik_ai::agentic_loop_detector
