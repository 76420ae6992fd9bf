#pragma once
// Privileged sessions: who holds elevated access, for how long, and what was done with it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::privilege_access {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PrivilegedSession {
    std::string id;
    std::string user;
    std::string target;
    std::string reason;
    std::optional<std::string> approver;
    std::int64_t started_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t ends_at = 0;
};

using PamReport = types::ReportFigures;

struct PrivilegeAccessManager
    : kit::Report<PrivilegeAccessManager, types::IdentityAlert, std::string, std::int64_t, PamReport> {
    static constexpr auto components = kit::components({{"pam_cache", 4_MiB}, {"pam_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // Only kept; nothing is sized by it.
    explicit PrivilegeAccessManager(std::uint64_t max_session_secs) : max_session_secs(max_session_secs) {}

    kit::Locked<std::vector<std::string>> privileged_users;
    kit::Locked<kit::Map<std::string, PrivilegedSession>> active;
    kit::Locked<std::vector<PrivilegedSession>> ended;
    std::uint64_t max_session_secs;
    std::uint64_t history_limit = 10'000;
    kit::Counters<3> counters{};
};

}  // namespace tessik_identity::privilege_access
