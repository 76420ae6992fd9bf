/*
 * Ties backups to named retention policies: a RetainedBackup carries its policy's name as text,
 * not a reference. Both collections are plain lists, so finding a policy by name means a search,
 * nothing in the type prevents two policies of one name, and renaming a policy does not touch the
 * backups that name it.
 */
#pragma once
// Keeps backups for as long as their retention policies say, and no longer.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_backup/backup_report.hpp"

namespace tessik_backup::retention_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct RetentionPolicy {
    std::string name;
    std::uint64_t keep_daily = 0;
    std::uint64_t keep_weekly = 0;
    std::uint64_t keep_monthly = 0;
};

struct RetainedBackup {
    std::string id;
    std::string policy;
    std::int64_t created_at = 0;
    // Must be filled in before any expiry test, since the default of zero reads as a time long
    // past.
    std::int64_t expires_at = 0;
};

struct RetentionReport {
    std::uint64_t retained = 0;
    std::uint64_t expired = 0;
};

struct RetentionManager : backup_report::BackupReport<RetentionManager, std::int64_t, RetentionReport> {
    static constexpr auto components = kit::components({{"ret_mgr_cache", 2_MiB}, {"ret_mgr_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};

    kit::Locked<std::vector<RetentionPolicy>> policies;
    kit::Locked<std::vector<RetainedBackup>> backups;
    kit::Counters<2> counters{};
};

}  // namespace tessik_backup::retention_manager
