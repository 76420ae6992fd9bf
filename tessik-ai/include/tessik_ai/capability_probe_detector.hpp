/*
 * Gathers evidence at two scopes: a profile for each session, and a count for each flagged agent
 * that sits in its own map. Because the two have separate locks, removing a session leaves the
 * agent's count in place, and updating both is not one atomic step.
 */
#pragma once
// Notices agents that probe for capabilities they were not given: per session, the tools tried,
// how often, and the scores that follow.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/dedup.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_ai/guard_holders.hpp"
#include "tessik_ai/tracked_record.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::capability_probe_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SessionProfile {
    std::vector<std::int64_t> probe_times;
    // A deque lets the oldest tool be dropped at the front cheaply as new ones join at the back.
    std::deque<std::string> recent_tools;
    kit::Map<std::string, std::uint64_t> tool_attempts;
    // One reason per tool, so the size of this map counts distinct refused tools: three refusals
    // of one tool give 1, not 3.
    kit::Map<std::string, std::string> denials;  // tool -> the reason it was refused
    std::int64_t started_at = 0;
    // Starts below the default probe_threshold of 0.7, so a new session has to build up a score.
    double probe_score = 0.0;
};

struct CapabilityProbeDetector : kit::Module<CapabilityProbeDetector, types::AiAlert> {
    static constexpr auto components = kit::components({{"capability_probe_detector", 4_MiB}});
    static constexpr std::string_view cache_name = "probe_detect_cache";

    guard_holders::TextCache cache{30'000};
    guard_holders::TrackedItems pruned;
    double probe_threshold = 0.7;
    std::uint64_t denials_before_alert = 3;
    guard_holders::ContentStore payloads{5'000};
    guard_holders::ScoreHistory history;
    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, SessionProfile>> sessions;
    kit::Locked<kit::Map<std::string, std::uint64_t>> flagged_agents;
    kit::Counters<6> counters{};
    std::uint32_t escalation_limit = 5;
};

}  // namespace tessik_ai::capability_probe_detector
