#pragma once
// Audits identity and access policies for grants wider than their use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_cloud/types.hpp"

namespace tessik_cloud::iam_auditor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct IamPolicy {
    std::string arn;
    std::string principal;
    std::vector<std::string> actions;
    std::vector<std::string> resources;
    std::uint64_t attachments = 0;
    std::uint64_t version = 0;
    std::int64_t created_at = 0;
    std::int64_t last_used = 0;
};

struct IamFinding {
    std::string policy;
    std::string rule;
    std::string detail;
    std::vector<std::string> excess_actions;
    std::uint32_t severity = 0;
    std::int64_t found_at = 0;
};

struct AuditSummary {
    std::uint64_t policies = 0;
    std::uint64_t findings = 0;
    std::int64_t generated_at = 0;
};

// Per principal: how often its grants were used, with no text of its own.
struct GrantUse {
    std::uint64_t uses = 0;
    std::int64_t last_used = 0;
};

// Keeps its own accounting: its four components never reach the shared one, and it has no
// `with_metrics` (its table is deliberately not named `components`).
struct IamAuditor : kit::Module<IamAuditor, types::CloudAlert> {
    static constexpr std::uint64_t own_budget = 64_MiB;
    static constexpr auto own_components = kit::components(
        {{"iam_policies", 16_MiB}, {"iam_findings", 8_MiB}, {"iam_cache", 8_MiB}, {"iam_diffs", 4_MiB}});

    // The flag is kept as `enabled` and does nothing else.
    explicit IamAuditor(bool flag);

    kit::Cache<std::string, std::uint32_t> cache{4'096};  // never named, never accounted
    kit::History<AuditSummary> checkpoints{6, 64};
    kit::Computation<kit::compute::IntegerInput, std::uint32_t> computation{kit::compute::IntegerMean{}, 4'096};
    kit::Codec codec{256, 16};
    kit::ChangeLog<> diffs;
    kit::Pruned<AuditSummary> pruned{8'192, std::nullopt};
    kit::Locked<kit::Map<std::string, IamPolicy>> policies;
    kit::Locked<std::vector<IamFinding>> findings;
    kit::Locked<kit::Map<std::string, GrantUse>> grant_use;
    kit::Counters<3> counters{};
};

}  // namespace tessik_cloud::iam_auditor
