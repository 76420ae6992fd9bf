#include "shell/session_bus.hpp"

#include <stdlib.h>

#include <cstring>

#include "common/log.hpp"
#include "shell/bus_wait.hpp"

namespace app_lib::shell {

namespace {
constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* kForsaken = "disabled:";

void on_closed(GDBusConnection*, gboolean remote_peer_vanished, GError* error, gpointer on_gone) {
    if (!remote_peer_vanished) return;
    log::error("app_lib::shell", "The session bus went away ({}): the window and the tray icon cannot go on without "
                                 "it, so Kelvarn ends with status {}", error ? error->message : "no reason given",
               kBusGoneStatus);
    (*static_cast<std::function<void()>*>(on_gone))();
}
}  // namespace

void forsake_session_bus() { ::setenv(kAddressVariable, kForsaken, 1); }

std::expected<void, Stopped> share_session_bus(std::function<void()> on_gone) {
    if (const char* address = std::getenv(kAddressVariable); address && std::strcmp(address, kForsaken) == 0) return {};
    auto shared = bounded<Bus>(
        [](GCancellable* cancellable) -> std::expected<Bus, std::string> {
            GError* error = nullptr;
            GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
            if (!bus) return std::unexpected(take_message(error));
            return Bus(bus);
        },
        Clock::now() + kBusWait);
    if (shared) {
        // GIO hands this one to every later g_bus_get for as long as someone holds it. Its "closed" comes on
        // the main loop: made on a thread without a context of its own, it signals on the default one.
        GDBusConnection* kept = shared->release();
        g_dbus_connection_set_exit_on_close(kept, FALSE);
        g_signal_connect_data(kept, "closed", G_CALLBACK(on_closed), new std::function<void()>(std::move(on_gone)),
                              [](gpointer handler, GClosure*) { delete static_cast<std::function<void()>*>(handler); },
                              GConnectFlags{});
        return {};
    }
    if (stopped(shared.error())) return std::unexpected(Stopped{});
    if (shared.error().reason == Cut::late) {
        // A later g_bus_get meets the cancelled connection's error, or once that is gone makes one of
        // its own to the address given up: either fails at once.
        forsake_session_bus();
        log::warn("app_lib::shell", "The session bus did not answer a second connection within {} s: the window and "
                                    "the tray icon go on without it", kBusWait.count());
    }
    return {};
}

}  // namespace app_lib::shell
