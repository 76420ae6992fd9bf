/*
 * Declares file snapshots, the results of rollbacks and the module that keeps both. Snapshots are
 * grouped by path, so one file can have several, while results form a single list with counts by
 * outcome and by path. Each container has its own lock.
 */
#pragma once
// Keeps file snapshots to roll back what an attack changed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_resilience/resilience_report.hpp"

namespace tessik_resilience::rollback_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using RollbackReport = types::ReportFigures;

struct Snapshot {
    std::string path;
    std::string digest;
    std::string store_path;
    // Absent means that no name was recorded, which differs from an empty name.
    std::optional<std::string> taken_by;
    std::int64_t taken_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t size = 0;
};

struct RollbackResult {
    std::string path;
    std::string snapshot;
    std::string outcome;
    std::int64_t started_at = 0;
    std::int64_t finished_at = 0;
    std::uint64_t files = 0;
    std::uint64_t restored = 0;
    std::uint64_t bytes = 0;
};

struct RollbackEngine : resilience_report::ResilienceReport<RollbackEngine, std::string, RollbackReport> {
    static constexpr auto components =
        kit::components({{"rollback_cache", 4_MiB}, {"rollback_audit", 2_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 10'000, .history_limit = 2'048, .batch_size = 64};
    // The share of rollbacks that restored everything.
    static constexpr kit::compute::FractionAtLeast compute{.t = 1.0};
    // From zero, two results of 1.0 give 0.15 and then 0.15 + 0.85 * 0.15 = 0.2775.
    static constexpr kit::fold::MovingAverage fold{0.15, 0.85};

    // New snapshots must be appended: the last element counts as the latest, and inserting
    // elsewhere would make a lookup by position pick the wrong state.
    kit::Locked<kit::Map<std::string, std::vector<Snapshot>>> snapshots;  // path -> newest last
    resilience_report::CountMap snapshot_bytes;
    kit::Locked<std::vector<RollbackResult>> results;
    resilience_report::CountMap by_outcome;
    resilience_report::CountMap by_path;
    kit::Counters<6> counters{};
};

}  // namespace tessik_resilience::rollback_engine
