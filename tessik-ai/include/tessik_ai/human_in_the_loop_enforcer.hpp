#pragma once
// Holds agents' consequential actions for a human's approval: the built-in policy of which actions
// need approval at which level, the queues of approval requests and their history.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/differential.hpp>
#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>
#include <tessik_core/pruning.hpp>
#include <tessik_core/ring_queue.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/types.hpp"

namespace tessik_ai::human_in_the_loop_enforcer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PolicyRule {
    std::optional<double> amount_threshold;  // approval needed above this amount
    std::string action;
    std::string description;
    std::optional<std::uint32_t> limit;  // how many such actions an agent may take
    bool requires_reason = false;
    std::uint8_t level = 1;  // 5 for the most destructive actions, 1 for reads

    friend bool operator==(const PolicyRule&, const PolicyRule&) = default;
};

// The action a request asks approval for.
struct AgentAction {
    std::string id;
    std::string agent;
    std::string action;
    std::string target;
    std::string summary;
    kit::Map<std::string, std::string> parameters;
    std::string session;
    std::int64_t requested_at = 0;
    std::uint64_t amount_cents = 0;
};

struct ApprovalRequest {
    std::uint64_t id = 0;
    std::int64_t created_at = 0;
    AgentAction action;
    std::string status;
    std::optional<std::string> reviewer;
    std::int64_t decided_at = 0;
    std::int64_t expires_at = 0;
    std::uint64_t level = 0;
    std::uint64_t escalations = 0;
};

// How often an agent has taken one kind of action.
struct ActionTally {
    std::vector<std::int64_t> taken_at;
    std::uint64_t total = 0;
};

struct HumanInTheLoopEnforcer : kit::Module<HumanInTheLoopEnforcer, types::AiAlert> {
    static constexpr auto components = kit::components({{"human_in_the_loop_enforcer", 4_MiB}});
    static constexpr std::string_view cache_name = "hitl_cache";

    HumanInTheLoopEnforcer();

    kit::Locked<std::vector<PolicyRule>> rules;
    kit::Locked<tessik_core::RingQueue<ApprovalRequest>> pending{1'000};
    kit::Locked<tessik_core::RingQueue<ApprovalRequest>> decided{10'000};
    kit::Locked<kit::Map<std::string, ActionTally>> tallies;
    guard_holders::TextCache cache{20'000};
    kit::ChangeLog<> diffs;
    kit::Pruned<ApprovalRequest, std::uint64_t> requests{10'000, std::nullopt};
    agent_holders::StepHistory history;
    std::uint64_t approval_timeout_secs = 300;
    kit::Counters<8> counters{};
    // `enabled` is the first of the three flags.
    bool notify_reviewers = true;
    bool auto_approve_reads = false;
};

}  // namespace tessik_ai::human_in_the_loop_enforcer
