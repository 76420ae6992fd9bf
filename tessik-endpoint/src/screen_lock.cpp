/*
 * Sets up the screen lock's state from the caller's idle timeout and one reading of the clock.
 */
#include "tessik_endpoint/screen_lock.hpp"

#include <tessik_core/clock.hpp>

namespace tessik_endpoint::screen_lock {

TESSIK_START_UP ScreenLockMonitor::ScreenLockMonitor(std::uint64_t idle_timeout_secs) {
    // Read before the write, so the callback only assigns.
    const auto now = tessik_core::utc_now_secs();
    lock_state.write([&](LockState& s) {
        s.idle_timeout_secs = idle_timeout_secs;
        s.since = now;
    });
}

}  // namespace tessik_endpoint::screen_lock
