/*
 * Separates what is known about a backup's lock, what a check concluded about it, and how many
 * checks and failures each location has seen. The last two are counted in different maps with
 * their own Locked, so a failure rate worked out from both can mix counts taken at different
 * moments.
 */
#pragma once
// Checks that backups marked immutable really cannot be changed or deleted early.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_backup/backup_report.hpp"

namespace tessik_backup::immutable_backup_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ImmutableBackup {
    std::string location;
    std::string lock_mode;
    // An absent value stays distinct from an empty text, so "none recorded" and "recorded as
    // blank" can be told apart; the same goes for `legal_hold`.
    std::optional<std::string> retention_policy;
    std::optional<std::string> legal_hold;
    // Zero until set, so code comparing it with the current time sees an unset lock as already
    // expired.
    std::int64_t locked_until = 0;
    std::uint64_t size_bytes = 0;
};

struct ValidationResult {
    std::string backup;
    std::string verdict;
    std::vector<std::string> findings;
    std::int64_t validated_at = 0;
    double score = 0.0;
};

struct ValidatorReport {
    kit::Map<std::string, std::uint64_t> verdicts;
    std::uint64_t validated = 0;
};

struct ImmutableBackupValidator
    : backup_report::BackupReport<ImmutableBackupValidator, bool, ValidatorReport> {
    // The two entries add up to 1.5 MiB.
    static constexpr auto components = kit::components({{"immutable_cache", 1_MiB}, {"immutable_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .history_limit = 2'048};
    static constexpr kit::compute::FractionAtLeast compute{.t = 0.8};

    kit::Locked<kit::Map<std::string, ImmutableBackup>> backups;
    kit::Locked<kit::Map<std::string, ValidationResult>> results;
    kit::Locked<kit::Map<std::string, std::uint64_t>> failures_by_location;
    kit::Locked<kit::Map<std::string, std::uint64_t>> checks_by_location;
    kit::Counters<7> counters{};
};

}  // namespace tessik_backup::immutable_backup_validator
