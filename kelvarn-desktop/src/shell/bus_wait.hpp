#pragma once
// Waits on the session bus: blocking bus work on a thread of its own, waited for until a deadline or a
// stop signal, whichever comes first.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <gio/gio.h>

#include "common/stop_signals.hpp"

namespace app_lib::shell {

using Clock = std::chrono::steady_clock;
inline std::string take_message(GError* error) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return message;
}

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Bus = std::unique_ptr<GDBusConnection, Unref>;
inline Bus share(const Bus& bus) { return Bus(static_cast<GDBusConnection*>(g_object_ref(bus.get()))); }

// Why a wait ended without the result.
struct Cut {
    enum Reason { failed, late, stopped } reason;
    std::string why;  // for `failed`
};

// Runs blocking bus work (called with a cancellable, giving std::expected<T, std::string>) on a thread
// of its own and waits for it until `deadline`, or until a stop signal comes; then the work is
// cancelled and left to end alone, and what it still makes is dropped with it. GDBus bounds its calls,
// but not its connection: the address lookup (which may start dbus-launch), the handshake and Hello
// wait on the peer for as long as it takes. `notice` runs once when `notice_at` passes first.
template <typename T, typename Work>
std::expected<T, Cut> bounded(Work work, Clock::time_point deadline,
                              Clock::time_point notice_at = Clock::time_point::max(),
                              const std::function<void()>& notice = {}) {
    struct Shared {
        std::mutex mutex;
        std::optional<std::expected<T, std::string>> result;
        int done = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        GCancellable* cancellable = g_cancellable_new();
        ~Shared() {
            if (done >= 0) ::close(done);
            g_object_unref(cancellable);
        }
    };
    auto shared = std::make_shared<Shared>();
    if (shared->done < 0)
        return std::unexpected(Cut{Cut::failed, fmt::format("no descriptor to wait with: {}", std::strerror(errno))});
    try {
        std::thread([shared, work = std::move(work)] {
            auto result = work(shared->cancellable);
            {
                std::lock_guard guard(shared->mutex);
                shared->result = std::move(result);
            }
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(shared->done, &one, sizeof one);
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(Cut{Cut::failed, fmt::format("no thread to wait with: {}", error.what())});
    }
    struct StopWatch {
        int fd = stop_signals::open_descriptor();
        ~StopWatch() {
            if (fd >= 0) ::close(fd);
        }
    } stop;
    const auto cut = [&](Cut why) {
        g_cancellable_cancel(shared->cancellable);
        return std::unexpected(std::move(why));
    };
    for (bool noticed = !notice;;) {
        {
            std::lock_guard guard(shared->mutex);
            if (shared->result) {
                if (*shared->result) return std::move(**shared->result);
                return std::unexpected(Cut{Cut::failed, shared->result->error()});
            }
        }
        if (stop_signals::kept_early()) return cut(Cut{Cut::stopped, {}});
        const auto now = Clock::now();
        if (now >= deadline) return cut(Cut{Cut::late, {}});
        if (!noticed && now >= notice_at) {
            noticed = true;
            notice();
        }
        const auto until = std::min(deadline, noticed ? deadline : notice_at);
        const auto wait = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(until - now),
                                     std::chrono::milliseconds(1), stop_signals::kKeptCheck);
        std::array<pollfd, 2> watched{{{shared->done, POLLIN, 0}, {stop.fd, POLLIN, 0}}};
        ::poll(watched.data(), stop.fd >= 0 ? 2 : 1, static_cast<int>(wait.count()));
        if (stop.fd >= 0 && (watched[1].revents & POLLIN) && stop_signals::drain(stop.fd))
            return cut(Cut{Cut::stopped, {}});
    }
}

inline bool stopped(const Cut& cut) { return cut.reason == Cut::stopped; }

}  // namespace app_lib::shell
