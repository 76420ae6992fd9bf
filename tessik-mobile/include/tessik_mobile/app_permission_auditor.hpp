#pragma once
// Audits what mobile apps are allowed to do against what they need.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>

namespace tessik_mobile::app_permission_auditor {
namespace kit = tessik_core::kit;

struct AppPermissions {
    std::string app_id;
    std::string device;
    std::string version;
    std::string installer;
    std::vector<std::string> granted;
    std::vector<std::string> requested;
    std::vector<std::string> dangerous;
    std::vector<std::string> revoked;
    std::uint64_t grants = 0;
    std::int64_t audited_at = 0;
};

struct AppRiskProfile {
    std::string app_id;
    std::string category;
    std::vector<std::string> excess_permissions;
    std::vector<std::string> trackers;
    std::vector<std::string> findings;
    double risk = 0.0;
    std::int64_t assessed_at = 0;
};

struct PermAuditReport {
    std::string device;
    kit::Map<std::string, std::uint64_t> apps_by_permission;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_mobile::app_permission_auditor
