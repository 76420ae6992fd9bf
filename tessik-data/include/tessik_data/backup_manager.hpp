/*
 * Declares what is known of each backup, when the next one is due, and the report on both.
 * BackupManager takes its text keys, alert type and smoothing from DataReport. Records, sizes and
 * schedules have separate locks, so they can change between two reads.
 */
#pragma once
// Keeps track of data backups and whether they are current.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_data/data_report.hpp"

namespace tessik_data::backup_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct BackupRecord {
    std::string id;
    std::string location;
    std::uint64_t size_bytes = 0;
    std::int64_t created_at = 0;
    bool verified = false;
};

// Adding interval_secs to last_run gives an unsigned result in C++; convert the interval to signed
// first where a difference may be negative.
struct BackupSchedule {
    std::uint64_t interval_secs = 0;
    std::int64_t last_run = 0;
    std::int64_t next_run = 0;
};

struct BackupReport {
    std::uint64_t backups = 0;
    std::uint64_t overdue = 0;
    double coverage = 0.0;
};

struct BackupManager : data_report::DataReport<BackupManager, std::int64_t, BackupReport> {
    static constexpr auto components = kit::components({{"backup_cache", 4_MiB}, {"backup_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5, .empty = 100};

    kit::Locked<std::vector<BackupRecord>> backups;
    kit::Locked<kit::Map<std::string, std::uint64_t>> sizes;
    kit::Locked<kit::Map<std::string, BackupSchedule>> schedules;
    kit::Counters<2> counters{};
};

}  // namespace tessik_data::backup_manager
