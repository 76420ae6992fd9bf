#pragma once
// Follows sign-in attempts and locks out accounts that fail too often.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_identity/types.hpp"

namespace tessik_identity::auth_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct AttemptWindow {
    std::int64_t window_start = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t failures = 0;
    bool locked = false;
};

using AuthReport = types::ReportFigures;

struct AuthManager : kit::Report<AuthManager, types::IdentityAlert, std::string, std::uint64_t, AuthReport> {
    static constexpr auto components = kit::components({{"auth_cache", 8_MiB}, {"auth_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // Both arguments are only kept; nothing is sized by them.
    AuthManager(std::uint32_t max_failures, std::uint64_t lockout_secs)
        : lockout_secs(lockout_secs), max_failures(max_failures) {}

    kit::Locked<kit::Map<std::string, AttemptWindow>> attempts;
    kit::Locked<std::vector<types::AuthEvent>> events;
    kit::Locked<std::vector<std::string>> locked_accounts;
    std::uint64_t lockout_secs;
    std::uint64_t event_limit = 50'000;
    kit::Counters<3> counters{};
    std::uint32_t max_failures;
};

}  // namespace tessik_identity::auth_manager
