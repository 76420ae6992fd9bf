#include "auth/lock_watch.hpp"

#include <sys/inotify.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

namespace app_lib::auth {

namespace {
// The folder's own removal or unmounting comes as well, and so does an overflow of the queue. The
// folder moved is no change of the name: the data path's own check (files::Dir::moved) covers it, and
// the folder is used again once it is back.
constexpr std::uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;
}  // namespace

std::expected<LockWatch, std::string> LockWatch::watch(const files::Dir& dir, std::string lock_name) {
    files::Fd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!fd) return std::unexpected(files::os_error(errno));
    // Through the descriptor's own link: the folder held, not the one its path may lead to by now.
    const std::string held = fmt::format("/proc/self/fd/{}", dir.fd());
    if (::inotify_add_watch(fd.get(), held.c_str(), kMask) < 0) return std::unexpected(files::os_error(errno));
    return LockWatch(std::move(fd), std::move(lock_name), dir.shown().string());
}

void LockWatch::forget() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buf, sizeof buf);
        if (n <= 0 && !(n < 0 && errno == EINTR)) return;
    }
}

std::optional<std::string> LockWatch::changed() {
    if (changed_) return changed_;
    const std::string lock = (std::filesystem::path(shown_dir_) / lock_name_).string();
    auto seen = [&](const inotify_event& event) -> std::optional<std::string> {
        if (event.mask & IN_Q_OVERFLOW) return fmt::format("{} changed more often than could be followed", shown_dir_);
        if (event.mask & (IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT)) return fmt::format("{} was removed or unmounted", shown_dir_);
        if (event.len == 0 || std::string_view(event.name) != lock_name_) return std::nullopt;  // Kelvarn's own files
        if (event.mask & IN_DELETE) return fmt::format("{} was removed", lock);
        if (event.mask & IN_MOVED_FROM) return fmt::format("{} was moved away", lock);
        if (event.mask & IN_MOVED_TO) return fmt::format("another file was moved to {}", lock);
        return fmt::format("{} was made anew", lock);  // IN_CREATE
    };
    alignas(inotify_event) char buf[4096];
    while (!changed_) {
        const ssize_t n = ::read(fd_.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        if (n <= 0) {
            changed_ = fmt::format("the watch on {} failed: {}", shown_dir_, files::os_error(n < 0 ? errno : EIO));
            break;
        }
        for (ssize_t at = 0; at < n && !changed_;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
            changed_ = seen(*event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return changed_;
}

}  // namespace app_lib::auth
