#pragma once
// Holds the admission policies running containers must keep to.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_container::policy_enforcer {

struct ContainerPolicy {
    std::string name;
    std::string action;  // what a breach leads to
    std::vector<std::string> rules;
    std::int64_t updated_at = 0;
};

struct PolicyTally {
    std::uint64_t checks = 0;
    std::uint64_t violations = 0;
    std::int64_t last_violation = 0;
};

struct PolicyReport {
    std::uint64_t policies = 0;
    std::uint64_t violations = 0;
    double compliance = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_container::policy_enforcer
