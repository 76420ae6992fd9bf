#pragma once
// Scans cloud storage for sensitive objects and weak settings.
#include <cstdint>
#include <string>

namespace tessik_cloud::storage_scanner {

struct BucketScan {
    std::string bucket;
    std::string region;
    std::string encryption;
    std::uint64_t objects = 0;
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

}  // namespace tessik_cloud::storage_scanner
