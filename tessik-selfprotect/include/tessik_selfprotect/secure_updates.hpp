#pragma once
// Verifies the application's update packages before they are installed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_selfprotect/protection_report.hpp"

namespace tessik_selfprotect::secure_updates {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using UpdateReport = protection_report::CountedReport;

struct UpdatePackage {
    std::string version;
    std::string url;
    std::string digest;
    std::optional<std::string> signature;
    std::uint64_t size = 0;
    std::int64_t published_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t downloaded_at = 0;
    std::int64_t verified_at = 0;
    std::uint64_t attempts = 0;
};

struct Verification {
    std::string signer;
    std::vector<std::string> checks_passed;
    std::int64_t verified_at = 0;
    bool valid = false;
};

struct SecureUpdates : protection_report::ProtectionReport<SecureUpdates, UpdateReport> {
    // The update manager of the management domain registers these names earlier; these replace them.
    static constexpr auto components = kit::components({{"update_cache", 4_MiB}, {"update_audit", 2_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 1'000, .history_limit = 1'024, .batch_size = 64, .prune_limit = 5'000};
    // The share of packages that passed every check.
    static constexpr kit::compute::FractionAtLeast compute{.t = 1.0};

    kit::Locked<std::vector<UpdatePackage>> packages;
    kit::Locked<kit::Map<std::string, Verification>> verifications;
    kit::Locked<kit::Map<std::string, std::string>> trusted_keys;  // key id -> public key
    kit::Locked<kit::Map<std::string, std::uint64_t>> failures;
};

}  // namespace tessik_selfprotect::secure_updates
