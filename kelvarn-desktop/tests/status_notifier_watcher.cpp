// status-notifier-watcher: a StatusNotifierWatcher on the session bus, as a desktop's tray host runs
// one, with a host registered. It says "ready" on standard output once it owns the name, and
// "item <bus name> <object path>" for each item that registers; it runs until it is ended.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// GDBus checks incoming calls against this description before passing them on, so on_call meets
// just these two methods and on_get these three properties. That is why the last branch of each
// needs no name check.
constexpr const char* kInterface = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

// The array owns its strings and frees them with g_free, hence the g_strdup on adding.
GPtrArray* items = nullptr;  // "bus name/object path" of each, for RegisteredStatusNotifierItems

void on_call(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar* interface, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
        const gchar* service = nullptr;
        // "&s" lends a pointer into parameters, so the text is copied into strings of its own
        // below.
        g_variant_get(parameters, "(&s)", &service);
        // An item names its object path, or a bus name of its own with the usual path.
        const bool path = service[0] == '/';
        // "/tray/1" sent by ":1.42" becomes ":1.42" and "/tray/1"; "org.example.Item" becomes that
        // name and "/StatusNotifierItem".
        const std::string name = path ? sender : service, object = path ? service : "/StatusNotifierItem";
        g_ptr_array_add(items, g_strdup((name + object).c_str()));
        g_dbus_method_invocation_return_value(invocation, nullptr);
        g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", interface, "StatusNotifierItemRegistered",
                                      g_variant_new("(s)", (name + object).c_str()), nullptr);
        std::printf("item %s %s\n", name.c_str(), object.c_str());
        // Standard output is buffered in blocks when it is a pipe, so without the flush a waiting
        // reader would not see the line.
        std::fflush(stdout);
        return;
    }
    // RegisterStatusNotifierHost gets an empty reply and changes nothing, since a host is reported
    // as registered from the start.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**, gpointer) {
    if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
    if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    // The length is passed because the array has no terminating null. Before the first item it is
    // 0 and the reply is an empty list.
    return g_variant_new_strv(reinterpret_cast<const gchar* const*>(items->pdata), static_cast<gssize>(items->len));
}
}  // namespace

int main() {
    items = g_ptr_array_new_with_free_func(g_free);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // Each step runs only if the one before it succeeded, so error is set at most once and the
    // single message below serves all three.
    GDBusNodeInfo* node = bus ? g_dbus_node_info_new_for_xml(kInterface, &error) : nullptr;
    // There is no setter, as every property is read-only.
    static const GDBusInterfaceVTable vtable{on_call, on_get, nullptr, {}};
    if (!node || !g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, nullptr,
                                                    nullptr, &error)) {
        std::fprintf(stderr, "status-notifier-watcher: %s\n", error->message);
        return 1;
    }
    // The object is registered before the name is requested, so a client that sees the name appear
    // can call it at once.
    g_bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                                 [](GDBusConnection*, const gchar*, gpointer) {
                                     std::printf("ready\n");
                                     std::fflush(stdout);
                                 },
                                 [](GDBusConnection*, const gchar*, gpointer) {
                                     // Also reached if the name or the bus connection is lost
                                     // later.
                                     std::fprintf(stderr, "status-notifier-watcher: the name is taken\n");
                                     std::exit(1);
                                 },
                                 nullptr, nullptr);
    // Method calls, property reads and the name callbacks are all delivered from this loop.
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
