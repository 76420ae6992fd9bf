/*
 * Declares the records and the module that holds them; no method is defined here. Intents, locks
 * and conflicts name agents and resources by plain strings, so records about one resource are tied
 * together only by equal text. A conflict carries its own optional resolution. Each map or set in
 * the detector sits in its own kit::Locked wrapper, and nothing in these declarations ties a
 * change in one to a change in another.
 */
#pragma once
// Notices AI agents working against each other: declared intents, resource locks, the conflicts
// found between them and a change log of who holds what.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/differential.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_ai/guard_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::multi_agent_conflict {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct AgentIntent {
    std::string agent;
    std::string resource;
    std::string goal;
    std::int64_t declared_at = 0;
};

struct ResourceLock {
    std::string holder;
    std::string resource;
    std::string mode;
    std::int64_t acquired_at = 0;
};

struct Resolution {
    std::string strategy;
    std::string winner;
    std::int64_t resolved_at = 0;
};

struct Conflict {
    std::vector<std::string> agents;
    std::string resource;
    std::string kind;
    // Empty while no resolution is recorded, which keeps an open conflict distinct from one
    // resolved with blank fields.
    std::optional<Resolution> resolution;
    std::int64_t detected_at = 0;
    types::Severity severity = types::Severity::Low;
};

struct MultiAgentConflictDetector : kit::Module<MultiAgentConflictDetector, types::AiAlert> {
    static constexpr auto components = kit::components({{"multi_agent_conflict", 4_MiB}});
    static constexpr bool no_cache = true;

    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, std::vector<AgentIntent>>> intents;
    kit::Locked<kit::Map<std::string, kit::Set<std::string>>> resource_agents;
    kit::Locked<kit::Map<std::string, std::uint64_t>> contention;
    // The value is a vector, so one key can hold several locks at once, for example two holders
    // with the same mode.
    kit::Locked<kit::Map<std::string, std::vector<ResourceLock>>> locks;
    guard_holders::Queue<Conflict> conflicts{1'000};
    kit::ChangeLog<std::string, std::vector<std::string>> holders{16};  // snapshots every 16 changes
    kit::Pruned<Conflict, std::uint64_t> recent_conflicts{5'000, 3'600s};
    kit::Locked<kit::Set<std::string>> exclusive_resources;
    kit::Locked<kit::Map<std::string, std::pair<std::string, std::uint64_t>>> last_writer;
    // A plain integer in milliseconds (30'000 is 30 s), not a chrono duration, so the compiler
    // does not catch a mix-up with seconds.
    std::uint64_t lock_timeout_ms = 30'000;
    kit::Counters<6> counters{};
    bool auto_resolve = false;
};

}  // namespace tessik_ai::multi_agent_conflict
