#include "lib/run.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

#include <fmt/format.h>

#include "auth/data_lock.hpp"
#include "common/log.hpp"
#include "lib/context.hpp"
#include "lib/setup.hpp"
#include "shell/app_id.hpp"
#include "shell/log_facility.hpp"
#include "shell/session_bus.hpp"
#include "shell/stop_watch.hpp"

namespace app_lib {

namespace {
// What a start that handed over leaves in the log, where scripts/run.sh looks for it. It adds to the
// running Kelvarn's file and never starts it afresh: that one writes it.
void say_handed_over() {
    shell::LogSettings settings = shell::app_log_settings(kIdentifier, kProductName);
    settings.max_file_size = std::numeric_limits<std::uintmax_t>::max();
    constexpr std::string_view kHandedOver = "Kelvarn is already running for this user; its window was brought to the front.";
    if (shell::start_log_facility(settings)) {
        log::info("app_lib", "{}", kHandedOver);
    } else {
        std::fputs(shell::format_log_line(std::time(nullptr), log::Level::Info, "app_lib", kHandedOver).c_str(), stdout);
    }
}
}  // namespace

void run() {
    log::hold_until_installed();
    shell::watch_stop_signals();
    // Decided before anything reads or writes the data: the process with the data lock runs. A start
    // that meets the lock hands over to that process on the session bus, where it can reach it.
    const auto lock = auth::DataLock::take(auth::store_dir());
    const std::string id(kIdentifier);
    if (lock->held_elsewhere()) {
        const auto answered = shell::activate_running(id, lock->holder_pid(), [] {
            // fputs: a standard error that takes no text must not end the wait.
            const auto line = fmt::format("Kelvarn is already running for this user and has not answered yet: "
                                          "waiting up to {} seconds for it to show its window.\n",
                                          shell::kActivateWait.count());
            std::fputs(line.c_str(), stderr);
        });
        // A stop signal ends a start that waits as it ends the window: status 0.
        if (!answered) finish(0);
        if (*answered) {
            say_handed_over();
            finish(0);
        }
        fatal(fmt::format("Kelvarn is already running for this user (it holds {}).", lock->dir().string()),
              kAlreadyRunningStatus);
    }
    // Taken right after the lock, so that a start which meets the lock finds the id too.
    auto running = std::make_shared<std::weak_ptr<shell::App>>();
    if (!shell::claim_app_id(id, [running] {
            if (auto app = running->lock()) on_menu_event(*app, "show");
        }))
        finish(0);
    auto app = start_up();
    *running = app;
    // A missing display is the event loop failing to start; like any bad start it ends with status 1.
    if (auto display = shell::open_display(app->context()); !display) fatal(shell::run_error_message(display.error()), 1);
    // As late as it can be, so that a bus that stops answering after the claim is found here.
    if (!shell::share_session_bus([running] {
            if (auto app = running->lock()) app->exit(shell::kBusGoneStatus);
        }))
        finish(0);
    finish(shell::run_gtk(std::move(app)));  // 9: the window's event loop
}

}  // namespace app_lib
