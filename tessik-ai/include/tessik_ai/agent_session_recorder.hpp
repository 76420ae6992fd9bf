#pragma once
// Records agent sessions: session records, the decisions taken in them, snapshots of their state, an
// ordered event log, a change log of session state and a bounded table of live sessions.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/differential.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/presized.hpp>
#include <tessik_core/vq_codec.hpp>

#include "tessik_ai/types.hpp"

namespace tessik_ai::agent_session_recorder {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using StateMap = kit::Map<std::string, std::string>;

struct SessionRecord {
    std::string session;
    std::string agent;
    std::string goal;
    std::vector<std::string> actions;
    std::vector<std::string> tools;
};

struct DecisionPoint {
    std::string step;
    std::string choice;
    std::string rationale;
    std::vector<std::string> alternatives;
    double confidence = 0.0;
    std::int64_t timestamp = 0;
};

struct StateSnapshot {
    std::string session;
    std::string label;
    StateMap state;
    std::vector<std::string> pending;
    std::int64_t timestamp = 0;
};

struct SessionEvent {
    std::string session;
    std::string kind;
    std::string actor;
    std::string summary;
};

struct SessionInfo {
    std::uint64_t id = 0;
    std::int64_t started = 0;
    std::string session;
    std::string agent;
};

struct SessionState {
    std::string status;
    kit::Map<std::string, std::uint64_t> counts;
};

// Live sessions, one lock over all of it; the table takes its room at the first session.
struct SessionTable {
    static constexpr std::size_t kMaxSessions = 100;
    static constexpr std::size_t kMaxEventsPerSession = 4'096;

    std::uint64_t next_id = 0;
    tessik_core::Presized<kit::Map<std::string, SessionState>> states{kMaxSessions};
    std::size_t max_sessions = kMaxSessions;
    std::size_t max_events = kMaxEventsPerSession;
    std::uint64_t evicted = 0;
    std::uint64_t dropped_events = 0;
};

struct AgentSessionRecorder : kit::Module<AgentSessionRecorder, types::AiAlert> {
    static constexpr auto components = kit::components({{"agent_session_recorder", 16_MiB}});
    static constexpr bool no_cache = true;

    kit::Locked<kit::Map<std::string, SessionRecord>> sessions;
    kit::Locked<kit::Map<std::string, std::map<std::int64_t, std::string>>> timelines;
    kit::Locked<kit::Map<std::string, std::vector<DecisionPoint>>> decisions;
    kit::ChangeLog<std::string, StateMap> state_log{32};  // snapshots twice as often as the default
    kit::Locked<kit::Map<std::string, std::vector<StateSnapshot>>> snapshots;
    kit::Locked<tessik_core::VqCodec> codec{256, 8};
    kit::Locked<SessionTable> live;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> tags;
    kit::Locked<std::map<std::uint64_t, SessionEvent>> event_log;
    kit::Locked<kit::Map<std::string, std::vector<std::pair<std::string, std::uint64_t>>>> tool_uses;
    kit::Locked<std::vector<SessionInfo>> finished;
    kit::Counters<6> counters{};
};

}  // namespace tessik_ai::agent_session_recorder
