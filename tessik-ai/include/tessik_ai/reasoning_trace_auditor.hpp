/*
 * Holds what an audit needs for each session: ordered reasoning steps, the tool uses with their
 * justifications, and a count of contradictions. All of it hangs off one SessionState in the
 * auditor's locked map, so a session's steps and tool uses are reached through the same entry.
 */
#pragma once
// Audits an agent's reasoning trace for contradictions and for actions its reasoning never justified.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::reasoning_trace_auditor {

namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ReasoningStep {
    std::string text;
    double confidence = 0.0;
    std::int64_t timestamp = 0;
};

struct ToolUse {
    std::string tool;
    std::string justification;
    std::int64_t timestamp = 0;
};

struct SessionState {
    std::vector<ReasoningStep> steps;
    std::vector<ToolUse> tool_uses;
    // Optional, so a goal that was never stated differs from one stated as an empty string;
    // final_answer works the same way.
    std::optional<std::string> stated_goal;
    std::optional<std::string> final_answer;
    std::uint64_t contradictions = 0;
    std::int64_t started_at = 0;
};

struct ReasoningTraceAuditor : kit::Module<ReasoningTraceAuditor, types::AiAlert> {
    static constexpr auto components = kit::components({{"reasoning_trace_auditor", 8_MiB}});
    static constexpr std::string_view cache_name = "trace_cache";

    guard_holders::TextCache cache{50'000};
    kit::ChangeLog<> diffs;
    double threshold = 0.75;
    kit::Locked<kit::Map<std::string, SessionState>> sessions;
    kit::Counters<7> counters{};
    std::uint32_t max_contradictions = 3;
};

}  // namespace tessik_ai::reasoning_trace_auditor
