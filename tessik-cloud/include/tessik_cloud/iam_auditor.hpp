#pragma once
// Audits identity and access policies for grants wider than their use.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_cloud::iam_auditor {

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

}  // namespace tessik_cloud::iam_auditor
