#pragma once
// Notices cloud services in use that nobody approved.
#include <cstdint>
#include <string>

#include <tessik_core/kit/hash.hpp>

namespace tessik_cloud::shadow_it_detector {
namespace kit = tessik_core::kit;

struct ShadowItEvent {
    std::string user;
    std::string service;
    std::string category;
    std::uint64_t bytes = 0;
    std::int64_t seen_at = 0;
};

struct ServiceUsers {
    kit::Set<std::string> users;
    std::uint64_t requests = 0;
    std::int64_t first_seen = 0;
};

struct UserServices {
    std::string department;
    kit::Set<std::string> services;
    std::uint64_t requests = 0;
    std::int64_t last_seen = 0;
};

struct ShadowItReport {
    std::uint64_t services = 0;
    std::uint64_t users = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_cloud::shadow_it_detector
