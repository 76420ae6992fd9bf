/*
 * Describes runbooks and their runs, and declares the engine that holds both. A definition lists
 * its steps in order, and an execution refers to its runbook by name and counts the steps done.
 * The engine hands its own type to the Report base along with the status and report types, and
 * supplies the parameters, compute function and fold as constants.
 */
#pragma once
// Runs response runbooks step by step and keeps what each run did.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/enum_table.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ops/types.hpp"

namespace tessik_ops::runbook_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

enum class RunbookStatus : std::uint8_t { Pending, Running, Succeeded, Failed, Cancelled };
// A status added to the enumeration needs a row here too, since its text comes from this table.
inline constexpr auto kRunbookStatuses = kit::enum_table<RunbookStatus>({
    {RunbookStatus::Pending, "Pending"},
    {RunbookStatus::Running, "Running"},
    {RunbookStatus::Succeeded, "Succeeded"},
    {RunbookStatus::Failed, "Failed"},
    {RunbookStatus::Cancelled, "Cancelled"},
});

struct RunbookDefinition {
    std::string name;
    std::string trigger;
    std::vector<std::string> steps;
    std::uint32_t timeout_secs = 0;
    std::uint32_t version = 0;
};

struct RunbookExecution {
    std::string runbook;
    std::string triggered_by;
    std::uint32_t steps_done = 0;
    std::int64_t started_at = 0;
    std::int64_t finished_at = 0;
};

struct RunbookReport {
    std::uint64_t executions = 0;
    std::uint64_t failures = 0;
    std::int64_t generated_at = 0;
};

struct RunbookEngine : kit::Report<RunbookEngine, types::OpsAlert, std::string, RunbookStatus, RunbookReport> {
    // Two budgets are declared, 4 MiB and 256 KiB, or 4,352 KiB together.
    static constexpr auto components = kit::components({{"runbook_cache", 4_MiB}, {"runbook_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, RunbookDefinition>> runbooks;
    kit::Locked<std::vector<RunbookExecution>> executions;
    kit::Counters<3> counters{};
};

}  // namespace tessik_ops::runbook_engine
