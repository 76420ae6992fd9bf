// Kelvarn's two tray icons as a start makes them, and one whose menu has an item switched off, through
// a few changes of their status, on whatever session bus the environment names; then each indicator
// names its image by the absolute path of a file in the tray folder that holds the PNG, with no icon
// theme path, and each menu item has its label, state, place and id. Then, when asked, the shared bus
// connection is closed: `closed-here` by this process itself, which is not the bus going away;
// `goes-away` by the bus, once this process has written "ready" to <ready file> (the caller then ends
// the bus). Prints the log's records (without their time), "gone N" (the times the start's handler of
// a bus gone away ran) and "ok", and ends with status 0; or names what is wrong and ends with status 1.
//
// Where no StatusNotifier host answers, the indicator falls back to a status icon of its own, and a
// build of the library (Debian 12's) then reads past the end of GTK's icon theme search path on each
// status change, for as long as it meets null words: a crash whenever the array lies before zeroed
// memory at the end of a mapping. Whether it does on the heap is chance, so here the search path is
// always handed out at the very end of a mapping, and a read past it ends the process with SIGSEGV.
// usage: tray-indicator-check <png> <tray folder parent> [closed-here | goes-away <ready file>]
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/log.hpp"
#include "shell/bus_wait.hpp"
#include "shell/log_facility.hpp"
#include "shell/session_bus.hpp"
#include "shell/tray_folder.hpp"
#include "shell/tray_indicator.hpp"

namespace {
using namespace app_lib::shell;

int failed(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    return 1;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the main loop for about `ms` milliseconds, so that the indicator's own work (looking for a
// StatusNotifier host, falling back to a status icon, following a change) happens.
void turn_loop(guint ms) {
    bool done = false;
    g_timeout_add(ms, [](gpointer flag) { *static_cast<bool*>(flag) = true; return G_SOURCE_REMOVE; }, &done);
    while (!done) g_main_context_iteration(nullptr, TRUE);
}

std::vector<std::string> activated;
void on_item(const char* id) { activated.emplace_back(id); }

// Each item of the menu, in its order: "label [id] sensitive|insensitive visible|hidden", the label as
// it shows (an underscore is a mnemonic's mark only where the item asks for one), the id being what
// activating the item hands to the icon's callback.
std::string menu_items(AppIndicator* indicator) {
    std::vector<std::string> lines;
    GList* items = gtk_container_get_children(GTK_CONTAINER(app_indicator_get_menu(indicator)));
    for (GList* item = items; item; item = item->next) {
        auto* widget = GTK_WIDGET(item->data);
        activated.clear();
        gtk_menu_item_activate(GTK_MENU_ITEM(widget));
        lines.push_back(fmt::format("{} [{}] {} {}", gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget)))),
                                    fmt::join(activated, ","), gtk_widget_get_sensitive(widget) ? "sensitive" : "insensitive",
                                    gtk_widget_get_visible(widget) ? "visible" : "hidden"));
    }
    g_list_free(items);
    return fmt::format("{}", fmt::join(lines, "; "));
}

// The search paths handed out at the end of a mapping: the address of each array's first word, and
// the mapping it lies in.
struct Guarded {
    gchar** array;
    void* mapping;
    std::size_t size;
};
std::mutex guarded_mutex;  // the arrays are freed on whichever thread asked for them
std::vector<Guarded> guarded;
}  // namespace

// The executable's own definitions stand in for GTK's and GLib's (ENABLE_EXPORTS): the real ones are
// the next in the lookup order.
extern "C" void gtk_icon_theme_get_search_path(GtkIconTheme* theme, gchar*** path, gint* n_elements) {
    using Real = void (*)(GtkIconTheme*, gchar***, gint*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "gtk_icon_theme_get_search_path"));
    gint count = 0;
    real(theme, path, &count);
    if (n_elements) *n_elements = count;
    if (!path) return;
    // The array with its closing null pointer, as the last words of its pages, an unreadable page after.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = (static_cast<std::size_t>(count) + 1) * sizeof(gchar*);
    const std::size_t pages = (bytes + page - 1) / page;
    const std::size_t size = (pages + 1) * page;
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) std::abort();
    auto* base = static_cast<char*>(mapping);
    if (mprotect(base + pages * page, page, PROT_NONE) != 0) std::abort();
    auto* array = reinterpret_cast<gchar**>(base + pages * page - bytes);
    std::memcpy(array, *path, bytes);
    g_free(*path);  // the array only: the strings now belong to the copy
    *path = array;
    std::lock_guard lock(guarded_mutex);
    guarded.push_back({array, mapping, size});
}

extern "C" void g_strfreev(gchar** strings) {
    using Real = void (*)(gchar**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "g_strfreev"));
    Guarded found{};
    {
        std::lock_guard lock(guarded_mutex);
        auto it = std::find_if(guarded.begin(), guarded.end(), [&](const Guarded& g) { return g.array == strings; });
        if (it != guarded.end()) {
            found = *it;
            guarded.erase(it);
        }
    }
    if (!found.array) return real(strings);
    for (gchar** s = strings; *s; ++s) g_free(*s);
    munmap(found.mapping, found.size);
}

namespace {

void set(gpointer flag) { *static_cast<bool*>(flag) = true; }

// Turns the main loop until `flag` is set.
void turn_loop_until(const bool& flag) {
    while (!flag) g_main_context_iteration(nullptr, TRUE);
}

int check(int argc, char** argv) {
    const std::string ending = argc > 3 ? argv[3] : "";
    if (!(argc == 3 || (argc == 4 && ending == "closed-here") || (argc == 5 && ending == "goes-away")))
        return failed("usage: tray-indicator-check <png> <tray folder parent> [closed-here | goes-away <ready file>]");
    app_lib::log::install(
        [](app_lib::log::Level level, std::string_view target, std::string_view message) {
            std::printf("[%.*s][%.*s] %.*s\n", static_cast<int>(target.size()), target.data(),
                        static_cast<int>(level_name(level).size()), level_name(level).data(),
                        static_cast<int>(message.size()), message.data());
        },
        app_lib::log::Level::Info);
    // As a start does: a session bus that does not answer is given up before GTK and the tray use it.
    static int gone = 0;
    if (!share_session_bus([] { ++gone; })) return failed("stopped");
    if (!gtk_init_check(nullptr, nullptr)) return failed("no display");
    const std::string png = read_file(argv[1]);
    if (png.empty()) return failed(fmt::format("cannot read {}", argv[1]));
    auto folder = TrayFolder::create(argv[2]);
    if (!folder) return failed(folder.error());

    const Image image{{reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, 32, 32};
    const std::vector<TrayIcon> icons{
        {"main", image, "Kelvarn", std::nullopt},
        {"menu", image, "Kelvarn", std::vector<MenuItem>{{"show", "Show Kelvarn", true}, {"quit", "Quit", true}}},
        {"states", image, "Kelvarn", std::vector<MenuItem>{{"later", "Later_on", false}, {"now", "Now", true}}},
    };
    const std::vector<std::string> expected_menus{
        "",
        "Show Kelvarn [show] sensitive visible; Quit [quit] sensitive visible",
        "Later_on [later] insensitive visible; Now [now] sensitive visible",
    };
    std::vector<AppIndicator*> indicators;
    for (const auto& icon : icons) {
        auto made = make_tray_indicator(*folder, icon, on_item);
        if (!made) return failed(made.error());
        indicators.push_back(*made);
    }
    turn_loop(1500);
    for (int round = 0; round < 3; ++round)
        for (auto status : {APP_INDICATOR_STATUS_PASSIVE, APP_INDICATOR_STATUS_ACTIVE, APP_INDICATOR_STATUS_ATTENTION,
                            APP_INDICATOR_STATUS_ACTIVE}) {
            for (AppIndicator* indicator : indicators) app_indicator_set_status(indicator, status);
            turn_loop(100);
        }

    for (std::size_t i = 0; i < icons.size(); ++i) {
        AppIndicator* indicator = indicators[i];
        const std::string expected = (folder->path() / ("tray-" + icons[i].id + ".png")).string();
        const char* name = app_indicator_get_icon(indicator);
        if (!name || name != expected)
            return failed(fmt::format("the icon of {} is {}, expected {}", icons[i].id, name ? name : "(none)", expected));
        if (read_file(expected) != png) return failed(fmt::format("{} does not hold the icon's image", expected));
        if (const char* path = app_indicator_get_icon_theme_path(indicator))
            return failed(fmt::format("the icon of {} has the icon theme path {}", icons[i].id, path));
        if (const auto menu = menu_items(indicator); menu != expected_menus[i])
            return failed(fmt::format("the menu of {} is \"{}\", expected \"{}\"", icons[i].id, menu, expected_menus[i]));
    }

    if (ending == "closed-here" || ending == "goes-away") {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) return failed(fmt::format("no shared bus connection: {}", take_message(error)));
        // Connected after the start's own handler, so that one has run, in the same emission, once this one has.
        bool closed = false;
        g_signal_connect_swapped(bus, "closed", G_CALLBACK(set), &closed);
        if (ending == "closed-here") {
            if (!g_dbus_connection_close_sync(bus, nullptr, &error)) return failed(take_message(error));
        } else if (!(std::ofstream(argv[4]) << "ready\n")) {
            return failed(fmt::format("cannot write {}", argv[4]));
        }
        turn_loop_until(closed);
        g_object_unref(bus);
    }
    std::printf("gone %d\n", gone);
    for (AppIndicator* indicator : indicators) g_object_unref(indicator);
    std::puts("ok");
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const int status = check(argc, argv);
    // As Kelvarn ends: what GTK holds goes with the process, not torn down (nor counted as leaks).
    std::fflush(stdout);
    std::_Exit(status);
}
