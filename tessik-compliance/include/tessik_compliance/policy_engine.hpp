/*
 * Holds policies, running statistics and individual results on top of the shared report base, each
 * container under its own lock. Policies and statistics are separate string-keyed maps, so adding
 * or removing a policy does not touch its statistics. Results are a list and keep repeated
 * evaluations of one policy.
 */
#pragma once
// Evaluates resources against compliance policies.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_compliance/compliance_report.hpp"

namespace tessik_compliance::policy_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Policy {
    std::string framework;
    std::string rule;
    std::int64_t updated_at = 0;
};

struct PolicyStats {
    // No code here keeps this equal to `passes` plus `failures`; a writer must raise the matching
    // counters together.
    std::uint64_t evaluations = 0;
    std::uint64_t passes = 0;
    std::uint64_t failures = 0;
    // Stays 0 until a writer sets it, so 0 also stands for a policy not yet evaluated.
    std::int64_t last_evaluated = 0;
};

struct PolicyResult {
    std::string policy;
    std::string resource;
    std::int64_t evaluated_at = 0;
    double score = 0.0;
};

struct ComplianceReport {
    std::uint64_t policies = 0;
    std::uint64_t violations = 0;
    double compliance_rate = 0.0;
};

struct PolicyEngine : compliance_report::ComplianceReport<PolicyEngine, std::string, types::ComplianceStatus,
                                                          ComplianceReport> {
    static constexpr auto components = kit::components({{"policy_cache", 4_MiB}, {"policy_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100};

    kit::Locked<kit::Map<std::string, Policy>> policies;
    kit::Locked<kit::Map<std::string, PolicyStats>> stats;
    kit::Locked<std::vector<PolicyResult>> results;
    kit::Counters<2> counters{};
};

}  // namespace tessik_compliance::policy_engine
