/*
 * Holds the records behind permission decisions and the module that stores them. A rule, a profile
 * and a standing grant are separate inputs to a decision, while the cache and the queue keep its
 * outcomes. The rules, profiles, trusted agents, series and codec each have their own lock, so
 * work that touches two of them is not atomic as a whole. The mode and the audit flag are plain
 * fields outside those locks.
 */
#pragma once
// What each AI agent may do: a cache of granted permissions, the permission rules, agent profiles,
// standing grants, a queue of recent permission checks and a vector codec.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/module.hpp>
#include <tessik_core/vq_codec.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/guard_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::agent_permission_boundary {
namespace kit = tessik_core::kit;
using namespace kit::literals;

enum class EnforcementMode : std::uint8_t { Permissive, Enforcing, Strict };
// Allow is the zero value, so DefaultDecision{} allows; fields of this type therefore start at an
// explicit Deny. With three outcomes, testing only for Deny would treat Ask as Allow.
enum class DefaultDecision : std::uint8_t { Allow, Deny, Ask };

struct Permission {
    std::string agent;
    std::string resource;
    std::string action;
    bool granted = false;
    std::int64_t expires_at = 0;
};

struct PermissionRule {
    std::string agent_pattern;
    std::string resource_pattern;
    std::string action;
    DefaultDecision decision = DefaultDecision::Deny;
    std::uint32_t priority = 0;
};

struct AgentProfile {
    std::string agent;
    std::string role;
    std::vector<std::string> granted;
    std::uint64_t checks = 0;
    std::uint64_t denials = 0;
};

struct PermissionCheck {
    std::string agent;
    std::string resource;
    std::string action;
    bool allowed = false;
    std::int64_t timestamp = 0;
};

struct Grant {
    std::string scope;
    std::int64_t granted_at = 0;
    std::int64_t expires_at = 0;
};

// Temporary grants beside the decision that applies where no rule does, under one lock.
struct Grants {
    DefaultDecision fallback = DefaultDecision::Deny;
    // One Grant per key: a second scope for the same key has to replace the first or be merged
    // into its text.
    kit::Map<std::string, Grant> by_agent;
    // Kept under the same lock as the map, so a reader can see both counts in step with the grants
    // they describe.
    std::uint64_t issued = 0;
    std::uint64_t expired = 0;
};

struct AgentPermissionBoundary : kit::Module<AgentPermissionBoundary, types::AiAlert> {
    static constexpr auto components = kit::components({{"agent_permission_boundary", 4_MiB}});

    EnforcementMode mode = EnforcementMode::Enforcing;
    kit::Cache<std::string, Permission> cache{10'000};
    kit::Locked<Grants> grants;
    kit::Locked<std::vector<PermissionRule>> rules;
    kit::Locked<kit::Map<std::string, AgentProfile>> profiles;
    kit::Locked<kit::Set<std::string>> trusted_agents;
    kit::Locked<kit::Map<std::string, agent_holders::ValueSeries>> check_series;
    guard_holders::Queue<PermissionCheck> checks{10'000};
    kit::Locked<tessik_core::VqCodec> codec{256, 8};
    kit::Counters<4> counters{};
    bool audit_only = false;
};

}  // namespace tessik_ai::agent_permission_boundary
