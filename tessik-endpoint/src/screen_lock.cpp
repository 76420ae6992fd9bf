#include "tessik_endpoint/screen_lock.hpp"

#include <chrono>

namespace tessik_endpoint::screen_lock {

ScreenLockMonitor::ScreenLockMonitor(std::uint64_t idle_timeout_secs) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    lock_state.write([&](LockState& s) {
        s.idle_timeout_secs = idle_timeout_secs;
        s.since = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    });
}

}  // namespace tessik_endpoint::screen_lock
