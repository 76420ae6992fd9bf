#pragma once
// Keeps the scheduled tasks and launch jobs of the machine.
#include <cstdint>
#include <optional>
#include <string>

#include <tessik_core/kit/record_json.hpp>
#include <vector>

#include "tessik_endpoint/monitor_report.hpp"

namespace tessik_endpoint::scheduled_task_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using TaskReport = types::ReportFigures;

struct ScheduledTask {
    std::string name;
    std::string command;
    std::string schedule;
    std::string user;
    std::optional<std::string> description;
    std::int64_t created_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t next_run = 0;
    std::uint64_t runs = 0;
    std::uint64_t last_exit = 0;

    friend bool operator==(const ScheduledTask&, const ScheduledTask&) = default;
};

// Cold-tier cache entries are kept as JSON, members in declaration order.
TESSIK_RECORD_JSON(ScheduledTask, name, command, schedule, user, description, created_at, next_run, runs, last_exit)

struct ScheduledTaskMonitor : monitor_report::SmoothedReport<ScheduledTaskMonitor, std::string, ScheduledTask,
                                                                TaskReport> {
    static constexpr auto components = kit::components({{"task_cache", 2_MiB}, {"task_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::Mean compute{};

    kit::Locked<kit::Map<std::string, ScheduledTask>> tasks;
    kit::Locked<std::vector<std::string>> suspicious_commands;
};

}  // namespace tessik_endpoint::scheduled_task_monitor
