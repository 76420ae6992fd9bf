#pragma once
// Notices cloud storage buckets readable by anyone.
#include <cstdint>
#include <string>

namespace tessik_cloud::storage_exposure {

struct BucketExposure {
    std::string provider;
    std::string access;  // the widest grant found
    std::uint64_t objects = 0;
    std::int64_t checked_at = 0;
};

}  // namespace tessik_cloud::storage_exposure
