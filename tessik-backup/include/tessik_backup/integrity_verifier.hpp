/*
 * Pairs each backup's recorded digest and algorithm with verification tallies, and sums up the
 * outcome as failures per location, a list of corrupted backups and an intact share. The records,
 * tallies and byte counts are held in separate maps, so removing a backup from one leaves its
 * entries in the others until they are erased too.
 */
#pragma once
// Verifies backups against their recorded digests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_backup/backup_report.hpp"

namespace tessik_backup::integrity_verifier {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct BackupRecord {
    std::string id;
    std::string location;
    std::string algorithm;
    std::string digest;
    // Holds std::nullopt for a backup without a parent, so that is where following parents from
    // record to record ends.
    std::optional<std::string> parent;
    std::optional<std::string> signature;
    std::uint64_t size_bytes = 0;
    std::int64_t created_at = 0;
};

struct VerificationStats {
    std::uint64_t verifications = 0;
    std::uint64_t failures = 0;
    std::int64_t last_verified = 0;
};

struct IntegrityReport {
    kit::Map<std::string, std::uint64_t> failures_by_location;
    std::vector<std::string> corrupted;
    // The report carries no total, so this share cannot be worked out again from the other two
    // fields.
    double intact_share = 0.0;
};

struct IntegrityVerifier : backup_report::BackupReport<IntegrityVerifier, std::string, IntegrityReport> {
    static constexpr auto components = kit::components({{"integ_cache", 2_MiB}, {"integ_audit", 2_MiB}});
    // Designated initialisers must follow the order of declaration, so a `history_limit` would
    // have to go between these two.
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    static constexpr kit::compute::Mean compute{.empty = 100};

    kit::Locked<kit::Map<std::string, BackupRecord>> backups;
    kit::Locked<kit::Map<std::string, VerificationStats>> stats;
    kit::Locked<kit::Map<std::string, std::uint64_t>> verified_bytes;
    kit::Counters<6> counters{};
};

}  // namespace tessik_backup::integrity_verifier
