#pragma once
// Runs response runbooks step by step and keeps what each run did.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_ops::runbook_engine {

enum class RunbookStatus : std::uint8_t { Pending, Running, Succeeded, Failed, Cancelled };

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

}  // namespace tessik_ops::runbook_engine
