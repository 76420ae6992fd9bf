/*
 * Fits the report skeleton to vulnerability alerts with one-byte cached values, and adds two
 * string-keyed maps, one of tasks and one of progress tallies. Budgets, limits, scoring and
 * smoothing are compile-time constants.
 */
#pragma once
// Plans and follows the remediation of found vulnerabilities.
#include <cstdint>
#include <optional>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_vuln/types.hpp"

namespace tessik_vuln::remediation_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct RemediationTask {
    std::string id;
    std::string cve;
    std::string asset;
    std::string action;
    // An unset assignee stays distinct from an empty name.
    std::optional<std::string> assignee;
    std::int64_t due = 0;  // seconds since the Unix epoch, UTC
    std::uint8_t priority = 0;
    bool done = false;
};

struct RemediationProgress {
    std::uint64_t open = 0;
    std::uint64_t closed = 0;
    std::int64_t last_change = 0;
};

using RemediationReport = types::ReportFigures;

struct RemediationEngine
    : kit::Report<RemediationEngine, types::VulnAlert, std::string, std::uint8_t, RemediationReport> {
    static constexpr auto components =
        kit::components({{"remediation_cache", 4_MiB}, {"remediation_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .prune_limit = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    // The weights add up to 1, so a steady figure keeps its level: 0.1 × 50 + 0.9 × 50 = 50.
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, RemediationTask>> tasks;
    // Locked apart from the tasks: an update to a task and its tally takes two locks, and a reader
    // in between can see them disagree.
    kit::Locked<kit::Map<std::string, RemediationProgress>> progress;
    kit::Counters<2> counters{};
};

}  // namespace tessik_vuln::remediation_engine
