/*
 * Keeps the audited backups in one map and, in three more, key ages, the backups that belong to a
 * key and the findings per location. A backup can thus be reached directly or through its key, so
 * code that adds, removes or re-keys one has to update both maps, and as each has its own Locked
 * they do not change together.
 */
#pragma once
// Audits how backups are encrypted and where their keys are kept.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_backup/backup_report.hpp"

namespace tessik_backup::encryption_auditor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct EncryptedBackup {
    std::string location;
    std::string algorithm;
    std::string key_id;
    std::string key_store;
    std::uint32_t key_bits = 0;
    std::int64_t audited_at = 0;
};

struct EncryptionAuditReport {
    kit::Map<std::string, std::uint64_t> backups_by_algorithm;
    std::vector<std::string> unencrypted;
    // Stays 0.0 until it is filled in, which reads the same as an audit that found nothing
    // encrypted.
    double encrypted_share = 0.0;
};

struct EncryptionAuditor : backup_report::BackupReport<EncryptionAuditor, bool, EncryptionAuditReport> {
    static constexpr auto components = kit::components({{"enc_audit_cache", 1_MiB}, {"enc_audit_log", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    // With nothing to average the result is 100, which a reader cannot tell from a real average of
    // 100.
    static constexpr kit::compute::Mean compute{.empty = 100};

    kit::Locked<kit::Map<std::string, EncryptedBackup>> backups;
    kit::Locked<kit::Map<std::string, std::uint64_t>> key_ages;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> backups_by_key;
    kit::Locked<kit::Map<std::string, std::uint64_t>> findings_by_location;
    kit::Counters<8> counters{};
};

}  // namespace tessik_backup::encryption_auditor
