#pragma once
// Notices cloud storage buckets readable by anyone.
#include <cstdint>
#include <string>

#include "tessik_cloud/cloud_engine.hpp"

namespace tessik_cloud::storage_exposure {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct BucketExposure {
    std::string provider;
    std::string access;  // the widest grant found
    std::uint64_t objects = 0;
    std::int64_t checked_at = 0;
};

struct StorageExposure : cloud_engine::FlagEngine<StorageExposure> {
    static constexpr auto components = kit::components({{"storage_exposure", 2_MiB}});
    kit::Locked<kit::Map<std::string, BucketExposure>> buckets;
};

}  // namespace tessik_cloud::storage_exposure
