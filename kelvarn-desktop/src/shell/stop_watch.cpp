#include "shell/stop_watch.hpp"

#include <glib-unix.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/log.hpp"
#include "common/stop_signals.hpp"
#include "shell/tray_folder.hpp"

namespace app_lib::shell {

namespace {
constexpr std::string_view kTarget = "app_lib::shell";

struct Watch {
    std::mutex mutex;
    bool handed_over = false;  // the main loop takes the stop signals
    int wake = -1;             // told when it does; open for the process's life
};
Watch watch;

int millis(std::chrono::milliseconds wait) { return static_cast<int>(wait.count()); }

void watching(int signals) {
    std::array<pollfd, 2> watched{{{signals, POLLIN, 0}, {watch.wake, POLLIN, 0}}};
    while (!stop_signals::kept_early()) {
        ::poll(watched.data(), watched.size(), millis(stop_signals::kKeptCheck));
        // Under the lock, so that the loop, once it has marked the hand-over, finds any stop taken here.
        std::lock_guard guard(watch.mutex);
        if (watch.handed_over) {
            ::close(signals);
            return;
        }
        if (stop_signals::drain(signals)) stop_signals::keep();
    }
    // A wait with a bound ends the start on its own, and a loop that starts meanwhile ends it as the
    // window; in neither case is the grace used up.
    ::poll(&watched[1], 1, millis(kStopGrace));
    std::lock_guard guard(watch.mutex);
    if (!watch.handed_over) {
        remove_tray_folders_before_exit();
        std::_Exit(0);
    }
    ::close(signals);
}

std::function<void()>* loop_stop = nullptr;  // set once, before the loop runs

gboolean on_stop_signal(gpointer) {
    (*loop_stop)();
    return G_SOURCE_CONTINUE;
}
gboolean on_stop_descriptor(gint descriptor, GIOCondition, gpointer) {
    if (stop_signals::drain(descriptor)) (*loop_stop)();
    return G_SOURCE_CONTINUE;
}

// A stop signal reaches a handler in whichever thread does not block it (the script engine starts
// threads of its own with none blocked), or else waits on the descriptor. Both are in place before the
// hand-over is marked, so none falls between the watching thread and the loop.
gboolean take_stop_signals(gpointer) {
    for (int stop : {SIGINT, SIGTERM, SIGHUP})
        if (sigismember(&stop_signals::set(), stop)) g_unix_signal_add(stop, on_stop_signal, nullptr);
    if (const int descriptor = stop_signals::open_descriptor(); descriptor >= 0) {
        g_unix_fd_add(descriptor, G_IO_IN, on_stop_descriptor, nullptr);
    } else {
        log::warn(kTarget, "Failed to watch for SIGINT, SIGTERM and SIGHUP: {}", std::strerror(errno));
    }
    {
        std::lock_guard guard(watch.mutex);
        watch.handed_over = true;
    }
    if (watch.wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(watch.wake, &one, sizeof one);
    }
    if (stop_signals::kept_early()) (*loop_stop)();
    return G_SOURCE_REMOVE;
}
}  // namespace

void watch_stop_signals() {
    const int signals = stop_signals::open_descriptor();
    watch.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signals >= 0 && watch.wake >= 0) {
        try {
            std::thread(watching, signals).detach();
            return;
        } catch (const std::system_error& error) {
            errno = error.code().value();
        }
    }
    log::warn(kTarget, "Failed to watch for SIGINT, SIGTERM and SIGHUP before the window shows: {}; until then they "
                       "end only a wait on the session bus", std::strerror(errno));
    if (signals >= 0) ::close(signals);
}

void hand_stop_signals_to_loop(std::function<void()> stop) {
    loop_stop = new std::function<void()>(std::move(stop));  // lives as long as the process
    g_idle_add(take_stop_signals, nullptr);
}

}  // namespace app_lib::shell
