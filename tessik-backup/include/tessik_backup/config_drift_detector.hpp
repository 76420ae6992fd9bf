/*
 * Holds baseline texts by key, a list of observed deviations and per-key tallies, on top of the
 * report skeleton and smoothing inherited through BackupReport. Each collection sits in its own
 * Locked, so entering a drift in the list and counting it in the tallies are two separate steps,
 * and a reader can see one without the other.
 */
#pragma once
// Notices when a system's configuration drifts from its backed-up baseline.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_backup/backup_report.hpp"

namespace tessik_backup::config_drift_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DriftEvent {
    std::string system;
    std::string setting;
    std::string observed;
    std::int64_t detected_at = 0;
};

struct DriftStats {
    std::uint64_t checks = 0;
    std::uint64_t drifts = 0;
    std::int64_t last_check = 0;
};

struct DriftReport {
    kit::Map<std::string, std::uint64_t> drifts_by_system;
    std::uint64_t checks = 0;
};

struct ConfigDriftDetector : backup_report::BackupReport<ConfigDriftDetector, bool, DriftReport> {
    static constexpr auto components = kit::components({{"drift_cache", 2_MiB}, {"drift_audit", 1_MiB}});
    // Parameters not named here keep the defaults of kit::ReportParams.
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100};

    kit::Locked<kit::Map<std::string, std::string>> baselines;
    kit::Locked<std::vector<DriftEvent>> drifts;
    kit::Locked<kit::Map<std::string, DriftStats>> stats;
    kit::Counters<2> counters{};
};

}  // namespace tessik_backup::config_drift_detector
