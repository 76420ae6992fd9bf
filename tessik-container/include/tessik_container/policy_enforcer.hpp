#pragma once
// Holds the admission policies running containers must keep to.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_container/types.hpp"

namespace tessik_container::policy_enforcer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

// Its two component names are registered again later by the compliance policy engine, whose
// budgets then stand; both caches report as `policy_cache`.
struct PolicyEnforcer : kit::Report<PolicyEnforcer, types::ContainerAlert, std::string, bool, PolicyReport> {
    static constexpr auto components = kit::components({{"policy_cache", 2_MiB}, {"policy_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, ContainerPolicy>> policies;
    kit::Locked<kit::Map<std::string, PolicyTally>> tallies;
    kit::Counters<2> counters{};
};

}  // namespace tessik_container::policy_enforcer
