/*
 * Records usage events and indexes the same usage both ways: from a service to its users and from
 * a user to their services. Each index has its own lock, as do the event list, the sanctioned set
 * and the byte totals. A writer must therefore update both directions itself, and a reader can see
 * one changed before the other.
 */
#pragma once
// Notices cloud services in use that nobody approved.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>

#include "tessik_cloud/cloud_report.hpp"

namespace tessik_cloud::shadow_it_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ShadowItEvent {
    std::string user;
    std::string service;
    std::string category;
    std::uint64_t bytes = 0;
    std::int64_t seen_at = 0;
};

struct ServiceUsers {
    // A set, so a user who returns ten times appears once while `requests` can reach 10.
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

struct ShadowItDetector : cloud_report::CloudReport<ShadowItDetector, bool, ShadowItReport> {
    static constexpr auto components = kit::components({{"shadow_cache", 2_MiB}, {"shadow_audit", 2_MiB}});
    kit::Locked<kit::Set<std::string>> sanctioned_services;
    kit::Locked<std::vector<ShadowItEvent>> events;
    kit::Locked<kit::Map<std::string, ServiceUsers>> services;
    kit::Locked<kit::Map<std::string, UserServices>> users;
    kit::Locked<kit::Map<std::string, std::uint64_t>> bytes_by_service;
    kit::Counters<4> counters{};
};

}  // namespace tessik_cloud::shadow_it_detector
