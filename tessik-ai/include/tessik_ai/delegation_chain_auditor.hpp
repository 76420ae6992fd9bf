/*
 * Stores each delegation in several forms: a bare link in the recent window, a full record, a
 * chain of names and a set of delegates. These forms sit behind separate locks, so a reader may
 * find a new delegation in one before it reaches another. Code that adds or drops a delegation has
 * to keep them in step itself.
 */
#pragma once
// Audits how AI agents hand tasks to one another: a cache of chain depths, the recent delegations,
// the delegation records and the chains they form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/pruning.hpp>

#include "tessik_ai/agent_holders.hpp"
#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::delegation_chain_auditor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DelegationLink {
    std::string delegator;
    std::string delegate;
};

struct DelegationRecord {
    std::string delegator;
    std::string delegate;
    std::string task;
    std::vector<std::string> scopes;
    std::uint64_t depth = 0;
    std::int64_t delegated_at = 0;
};

struct DelegationChainAuditor : kit::Module<DelegationChainAuditor, types::AiAlert> {
    static constexpr auto components = kit::components({{"delegation_chain_auditor", 4_MiB}});
    static constexpr std::string_view cache_name = "deleg_chain_cache";

    guard_holders::TextCache cache{20'000};
    kit::ChangeLog<> diffs;
    // Links carry only the two names, which keeps a window of 10,000 small; the task and scopes
    // are in DelegationRecord.
    kit::Pruned<DelegationLink, std::uint64_t> recent{10'000, std::nullopt};
    std::uint64_t max_depth = 10;
    agent_holders::StepHistory history;
    kit::Matrix<> matrix{0.0};
    kit::Locked<kit::Map<std::string, DelegationRecord>> delegations;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> chains;
    // A set, so handing work twice to the same delegate leaves one entry.
    kit::Locked<kit::Map<std::string, kit::Set<std::string>>> delegates_of;
    // Separate from the records, so a revocation can be noted while the delegation's record stays
    // available for audit.
    kit::Locked<kit::Set<std::string>> revoked;
    guard_holders::Queue<std::string> chain_entries{10'000};
    kit::Counters<6> counters{};
};

}  // namespace tessik_ai::delegation_chain_auditor
