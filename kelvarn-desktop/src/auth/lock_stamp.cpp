#include "auth/lock_stamp.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fmt/format.h>

#include "common/files.hpp"

namespace app_lib::auth {

namespace {
constexpr std::int64_t kSecond = 1'000'000'000;
// A clock this far behind a stamp was set back: no change is stamped as before until it comes back.
constexpr std::int64_t kSetBack = 2 * kSecond;
constexpr std::int64_t kShortestSleep = 100'000;

std::int64_t ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * kSecond + t.tv_nsec; }

// The unit the file system may have rounded the stamp to, as far as the stamp shows it: the largest
// power of ten its nanoseconds are a multiple of, and a second for a whole second (a file system that
// keeps whole seconds stamps nothing else).
std::int64_t unit_of(const timespec& stamp) {
    if (stamp.tv_nsec == 0) return kSecond;
    std::int64_t unit = 1;
    while (stamp.tv_nsec % (unit * 10) == 0) unit *= 10;
    return unit;
}

// Changes are stamped with the kernel's coarse clock (or, queried since, a finer one ahead of it):
// once it has reached the end of the stamp's unit, no later change shares the stamp.
void wait_past(const timespec& stamp) {
    const std::int64_t end = ns(stamp) + unit_of(stamp);
    for (;;) {
        timespec now{};
        if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0) return;
        const std::int64_t left = end - ns(now);
        if (left <= 0 || left > kSetBack) return;
        const std::int64_t sleep = std::max(left, kShortestSleep);
        const timespec pause{static_cast<time_t>(sleep / kSecond), static_cast<long>(sleep % kSecond)};
        ::nanosleep(&pause, nullptr);  // woken early by a signal, the clock is read again
    }
}
}  // namespace

std::expected<LockStamp, std::string> LockStamp::take(int fd) {
    struct stat st{};
    if (::fstat(fd, &st) != 0) return std::unexpected(files::os_error(errno));
    wait_past(st.st_ctim);
    return LockStamp(st);
}

std::optional<std::string> LockStamp::changed(const struct stat& now, const std::filesystem::path& shown) const {
    if (now.st_nlink == nlink_ && now.st_ctim.tv_sec == ctime_.tv_sec && now.st_ctim.tv_nsec == ctime_.tv_nsec)
        return std::nullopt;
    return fmt::format("{} was changed since it was locked: it may have been moved away and put back", shown.string());
}

}  // namespace app_lib::auth
