#pragma once
// Follows the screen lock: whether it is on and how long the machine may idle before it locks.
#include <cstdint>
#include <string>

#include "tessik_endpoint/monitor_report.hpp"

namespace tessik_endpoint::screen_lock {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using ScreenLockReport = types::ReportFigures;

struct LockState {
    std::uint8_t state = 3;  // unknown until the first lock event
    std::uint64_t idle_timeout_secs = 0;
    std::uint64_t idle_secs = 0;
    std::int64_t since = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t locks = 0;
    std::uint64_t unlocks = 0;
    bool locked = false;
};

struct ScreenLockMonitor
    : monitor_report::SmoothedReport<ScreenLockMonitor, std::string, std::int64_t, ScreenLockReport> {
    static constexpr auto components =
        kit::components({{"screen_lock_cache", 1_MiB}, {"screen_lock_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000};
    static constexpr kit::compute::Mean compute{};

    // Reads the clock once, for the time the state starts from.
    explicit ScreenLockMonitor(std::uint64_t idle_timeout_secs);

    kit::Locked<LockState> lock_state;
};

}  // namespace tessik_endpoint::screen_lock
