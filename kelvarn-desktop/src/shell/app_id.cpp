#include "shell/app_id.hpp"

#include <gio/gio.h>

#include <algorithm>

#include "common/log.hpp"

namespace app_lib::shell {

namespace {
constexpr std::string_view kTarget = "app_lib::shell";
// Long enough for a Kelvarn that is still building its window to reach its main loop and answer.
constexpr int kActivateTimeoutMs = 20000;

void on_activate_signal(GApplication*, gpointer data) { (*static_cast<std::function<void()>*>(data))(); }

// The object path GApplication serves its interfaces under: "/" and the id, dots as slashes.
std::string object_path(const std::string& id) {
    std::string path = "/" + id;
    std::replace(path.begin(), path.end(), '.', '/');
    std::replace(path.begin(), path.end(), '-', '_');
    return path;
}
}  // namespace

void claim_app_id(const std::string& id, std::function<void()> on_activate) {
    GApplication* app = g_application_new(id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
    // Lives as long as the process, as does the id it holds.
    auto* handler = new std::function<void()>(std::move(on_activate));
    g_signal_connect(app, "activate", G_CALLBACK(on_activate_signal), handler);
    GError* error = nullptr;
    const bool registered = g_application_register(app, nullptr, &error);
    if (registered && !g_application_get_is_remote(app)) return;
    if (registered)
        log::warn(kTarget, "Another process on this session bus has the id {}: a second start cannot bring this window "
                           "to the front", id);
    else
        log::warn(kTarget, "Failed to take the id {} on the session bus: {}", id, error->message);
    if (error) g_error_free(error);
    g_object_unref(app);
    delete handler;
}

bool activate_running(const std::string& id) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    // No auto-start: only a Kelvarn that runs may answer.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, id.c_str(), object_path(id).c_str(), "org.freedesktop.Application", "Activate",
        g_variant_new("(@a{sv})", g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kActivateTimeoutMs, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

}  // namespace app_lib::shell
