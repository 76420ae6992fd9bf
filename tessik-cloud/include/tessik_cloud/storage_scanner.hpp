/*
 * Keeps a scan record per key and two tallies, by kind and by region, each map under its own lock.
 * The tallies are not derived from the scan records, so whoever stores a scan must also adjust
 * them.
 */
#pragma once
// Scans cloud storage for sensitive objects and weak settings.
#include <cstdint>
#include <string>

#include "tessik_cloud/cloud_report.hpp"

namespace tessik_cloud::storage_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct BucketScan {
    std::string bucket;
    std::string region;
    std::string encryption;
    std::uint64_t objects = 0;
    // Nothing makes this exclusive with `public_objects`: one object may count in both, so their
    // sum can exceed `objects`.
    std::uint64_t sensitive = 0;
    std::uint64_t public_objects = 0;
    std::uint64_t bytes = 0;
    std::int64_t scanned_at = 0;
    std::int64_t versioned_since = 0;
};

struct StorageScanReport {
    std::uint64_t buckets = 0;
    double risk = 0.0;
    std::int64_t generated_at = 0;
};

struct StorageScanner : cloud_report::CloudReport<StorageScanner, bool, StorageScanReport> {
    static constexpr auto components = kit::components({{"storage_cache", 2_MiB}, {"storage_audit", 2_MiB}});
    kit::Locked<kit::Map<std::string, BucketScan>> buckets;
    kit::Locked<kit::Map<std::string, std::uint64_t>> sensitive_by_kind;
    kit::Locked<kit::Map<std::string, std::uint64_t>> scans_by_region;
    kit::Counters<10> counters{};
};

}  // namespace tessik_cloud::storage_scanner
