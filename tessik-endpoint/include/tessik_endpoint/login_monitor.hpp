/*
 * Extends a smoothed report, keyed by string with 32-bit values, with failure times per account
 * and the window and limit settings that go with them.
 */
#pragma once
// Counts failed logins per account against a limit within a window.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_endpoint/monitor_report.hpp"

namespace tessik_endpoint::login_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using LoginReport = types::ReportFigures;

struct LoginMonitor
    : monitor_report::SmoothedReport<LoginMonitor, std::string, std::uint32_t, LoginReport> {
    static constexpr auto components = kit::components({{"login_cache", 2_MiB}, {"login_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};

    // Keeping times and not a bare count lets old failures be told from those inside the window,
    // 300 seconds or five minutes by default.
    kit::Locked<kit::Map<std::string, std::vector<std::int64_t>>> failures;  // account -> failure times
    std::uint64_t failure_window_secs = 300;
    std::uint32_t failure_limit = 5;
};

}  // namespace tessik_endpoint::login_monitor
