/*
 * Gathers permission records, risk profiles and grant counts in three locked maps on the shared
 * mobile report base, taking over its limits, mean score and moving average unchanged. Each map is
 * locked on its own, so updating an app's permissions and its risk takes two steps.
 */
#pragma once
// Audits what mobile apps are allowed to do against what they need.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>

#include "tessik_mobile/mobile_report.hpp"

namespace tessik_mobile::app_permission_auditor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct AppPermissions {
    std::string app_id;
    std::string device;
    std::string version;
    std::string installer;
    // Nothing in the record ties the four lists together: moving a permission from granted to
    // revoked means changing both.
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

struct AppPermissionAuditor
    : mobile_report::MobileReport<AppPermissionAuditor, std::vector<std::string>, PermAuditReport> {
    static constexpr auto components = kit::components({{"perm_audit_cache", 4_MiB}, {"perm_audit_log", 2_MiB}});
    kit::Locked<kit::Map<std::string, AppPermissions>> apps;
    kit::Locked<kit::Map<std::string, AppRiskProfile>> risk_profiles;
    kit::Locked<kit::Map<std::string, std::uint64_t>> grants_by_permission;
    // The braces set all eight values to 0; without them a default-constructed auditor would hold
    // indeterminate numbers.
    std::array<double, 8> figures{};
};

}  // namespace tessik_mobile::app_permission_auditor
