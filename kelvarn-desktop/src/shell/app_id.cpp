#include "shell/app_id.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include <fmt/format.h>

#include "common/log.hpp"
#include "shell/bus_wait.hpp"
#include "shell/session_bus.hpp"

namespace app_lib::shell {

namespace {
constexpr std::string_view kTarget = "app_lib::shell";
// A Kelvarn that answers in less than this is not said to be slow.
constexpr std::chrono::milliseconds kQuietWait{500};

constexpr const char* kInterface = "org.freedesktop.Application";
constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' name='platform_data' direction='in'/></method>"
    "</interface></node>";

// The object path GApplication serves its interfaces under: "/" and the id, dots as slashes.
std::string object_path(const std::string& id) {
    std::string path = "/" + id;
    std::replace(path.begin(), path.end(), '.', '/');
    std::replace(path.begin(), path.end(), '-', '_');
    return path;
}

int millis_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<std::int64_t>(1, left));
}

// A connection of its own rather than GIO's shared one: one left waiting on a silent bus would hold up
// every later user of the shared one.
std::expected<Bus, Cut> connect(Clock::time_point deadline) {
    return bounded<Bus>(
        [](GCancellable* cancellable) -> std::expected<Bus, std::string> {
            GError* error = nullptr;
            gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancellable, &error);
            if (!address) return std::unexpected(take_message(error));
            GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, cancellable, &error);
            g_free(address);
            if (!bus) return std::unexpected(take_message(error));
            return Bus(bus);
        },
        deadline);
}

// A call whose reply is taken whole; `timeout_ms` bounds it on the bus's side as the wait does here.
std::expected<GVariant*, std::string> call(GDBusConnection* bus, const char* destination, const char* path,
                                           const char* interface, const char* method, GVariant* parameters,
                                           const GVariantType* reply_type, int timeout_ms, GCancellable* cancellable) {
    GError* error = nullptr;
    // No auto-start: only a process that runs may answer.
    GVariant* reply = g_dbus_connection_call_sync(bus, destination, path, interface, method, parameters, reply_type,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms, cancellable, &error);
    if (!reply) return std::unexpected(take_message(error));
    return reply;
}

// A call to the bus itself.
std::expected<GVariant*, std::string> call_bus(GDBusConnection* bus, const char* method, GVariant* parameters,
                                               const GVariantType* reply_type, int timeout_ms,
                                               GCancellable* cancellable) {
    return call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters,
                reply_type, timeout_ms, cancellable);
}

std::expected<std::uint32_t, std::string> take_uint(std::expected<GVariant*, std::string> reply) {
    if (!reply) return std::unexpected(reply.error());
    std::uint32_t value = 0;
    g_variant_get(*reply, "(u)", &value);
    g_variant_unref(*reply);
    return value;
}

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                    GDBusMethodInvocation* invocation, gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// What a second start makes of a wait on the bus that ended without a result.
std::expected<bool, Stopped> not_answered(const Cut& cut) {
    if (stopped(cut)) return std::unexpected(Stopped{});
    return false;
}

constexpr std::uint32_t kDoNotQueue = 4;
constexpr std::uint32_t kPrimaryOwner = 1, kAlreadyOwner = 4;
}  // namespace

std::expected<void, Stopped> claim_app_id(const std::string& id, std::function<void()> on_activate) {
    const auto deadline = Clock::now() + kBusWait;
    const auto without_id = [&](const Cut& cut) -> std::expected<void, Stopped> {
        if (stopped(cut)) return std::unexpected(Stopped{});
        if (cut.reason == Cut::late) {
            forsake_session_bus();
            log::warn(kTarget, "The session bus did not answer within {} s: going on without it, and so without the id "
                               "{} (a second start cannot bring this window to the front)", kBusWait.count(), id);
        } else {
            log::warn(kTarget, "Failed to take the id {} on the session bus: {}", id, cut.why);
        }
        return {};
    };
    auto bus = connect(deadline);
    if (!bus) return without_id(bus.error());
    // Served before the name is asked for, so that the first Activate that can come finds it; its calls
    // are run by the main loop, whose context is this thread's default.
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    const GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
    GError* error = nullptr;
    const guint object = g_dbus_connection_register_object(
        bus->get(), object_path(id).c_str(), g_dbus_node_info_lookup_interface(node, kInterface), &vtable,
        new std::function<void()>(std::move(on_activate)),
        [](gpointer handler) { delete static_cast<std::function<void()>*>(handler); }, &error);
    g_dbus_node_info_unref(node);
    if (!object) return without_id(Cut{Cut::failed, take_message(error)});
    auto owned = bounded<std::uint32_t>(
        [bus = share(*bus), id, deadline](GCancellable* cancellable) -> std::expected<std::uint32_t, std::string> {
            return take_uint(call_bus(bus.get(), "RequestName", g_variant_new("(su)", id.c_str(), kDoNotQueue),
                                      G_VARIANT_TYPE("(u)"), millis_until(deadline), cancellable));
        },
        deadline);
    if (owned && (*owned == kPrimaryOwner || *owned == kAlreadyOwner)) {
        // The id is this connection's for as long as it is open: it stays so for the process's life.
        [[maybe_unused]] GDBusConnection* kept = bus->release();
        return {};
    }
    g_dbus_connection_unregister_object(bus->get(), object);
    if (!owned) return without_id(owned.error());
    log::warn(kTarget, "Another process on this session bus has the id {}: a second start cannot bring this window to "
                       "the front", id);
    return {};
}

std::expected<bool, Stopped> activate_running(const std::string& id, std::optional<pid_t> holder,
                                              const std::function<void()>& while_waiting) {
    if (!holder) return false;
    const auto deadline = Clock::now() + kBusWait;
    auto bus = connect(deadline);
    if (!bus) return not_answered(bus.error());
    // The owner's unique name, so that what is asked to answer is the process whose id was checked.
    struct Owner {
        std::string name;
        pid_t pid;
    };
    auto owner = bounded<Owner>(
        [bus = share(*bus), id, deadline](GCancellable* cancellable) -> std::expected<Owner, std::string> {
            auto named = call_bus(bus.get(), "GetNameOwner", g_variant_new("(s)", id.c_str()), G_VARIANT_TYPE("(s)"),
                                  millis_until(deadline), cancellable);
            if (!named) return std::unexpected(named.error());
            const gchar* unique = nullptr;
            g_variant_get(*named, "(&s)", &unique);
            Owner found{unique, 0};
            g_variant_unref(*named);
            auto pid = take_uint(call_bus(bus.get(), "GetConnectionUnixProcessID",
                                          g_variant_new("(s)", found.name.c_str()), G_VARIANT_TYPE("(u)"),
                                          millis_until(deadline), cancellable));
            if (!pid) return std::unexpected(pid.error());
            found.pid = static_cast<pid_t>(*pid);
            return found;
        },
        deadline);
    if (!owner) return not_answered(owner.error());
    if (owner->pid != *holder) return false;
    const auto asked = Clock::now();
    auto answered = bounded<bool>(
        [bus = share(*bus), name = owner->name,
         path = object_path(id)](GCancellable* cancellable) -> std::expected<bool, std::string> {
            GVariant* no_platform_data = g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
            auto reply = call(bus.get(), name.c_str(), path.c_str(), kInterface, "Activate",
                              g_variant_new("(@a{sv})", no_platform_data), nullptr,
                              static_cast<int>(std::chrono::milliseconds(kActivateWait).count()), cancellable);
            if (!reply) return std::unexpected(reply.error());
            g_variant_unref(*reply);
            return true;
        },
        asked + kActivateWait, asked + kQuietWait, while_waiting);
    if (!answered) return not_answered(answered.error());
    return true;
}

}  // namespace app_lib::shell
