/*
 * Declares the records and shared state behind access decisions: grants, roles and counts of
 * denials, each in a map with its own lock. AccessReport sums up decisions, denials and the
 * highest risk. A check that needs both grants and roles reads them under separate locks.
 */
#pragma once
// Grants and checks access to data resources, with an audit of the decisions.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_data/types.hpp"

namespace tessik_data::access_controller {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct AccessGrant {
    std::string subject;
    std::string resource;
    std::string granted_by;
    std::vector<std::string> permissions;
    std::vector<std::string> conditions;
    std::string reason;
    std::int64_t granted_at = 0;
    // Test for 0 before comparing with the current time, or a grant without an end looks long
    // expired.
    std::int64_t expires_at = 0;  // 0: never
    // Independent of expires_at: a revoked grant may still lie within its time.
    bool revoked = false;
};

struct AccessReport {
    std::uint64_t decisions = 0;
    std::uint64_t denials = 0;
    double highest_risk = 0.0;
};

struct AccessController : kit::Report<AccessController, types::DataAlert, std::string, bool, AccessReport> {
    static constexpr auto components = kit::components({{"acl_cache", 4_MiB}, {"acl_audit", 8_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000, .batch_size = 256, .prune_limit = 50'000};
    static constexpr kit::compute::Maximum compute{};
    // Set here because this struct derives from kit::Report directly; DataReport would bring 0.1
    // and 0.9.
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    kit::Locked<kit::Map<std::string, std::vector<AccessGrant>>> grants;
    kit::Locked<kit::Map<std::string, std::string>> roles;
    kit::Locked<kit::Map<std::string, std::uint64_t>> denials;
    kit::Counters<6> counters{};
};

}  // namespace tessik_data::access_controller
