// Kelvarn's two tray icons as a start makes them, through a few changes of their status, on whatever
// session bus the environment names; then each indicator names its image by the absolute path
// of a file in the tray folder that holds the PNG, with no icon theme path, and the menu is whole.
// Prints "ok" and ends with status 0, or names what is wrong and ends with status 1.
//
// Where no StatusNotifier host answers, the indicator falls back to a status icon of its own, and a
// build of the library (Debian 12's) then reads past the end of GTK's icon theme search path on each
// status change, for as long as it meets null words: a crash whenever the array lies before zeroed
// memory at the end of a mapping. Whether it does on the heap is chance, so here the search path is
// always handed out at the very end of a mapping, and a read past it ends the process with SIGSEGV.
// usage: tray-indicator-check <png> <tray folder parent>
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

void on_item(const char*) {}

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

int check(int argc, char** argv) {
    if (argc != 3) return failed("usage: tray-indicator-check <png> <tray folder parent>");
    // As a start does: a session bus that does not answer is given up before GTK and the tray use it.
    if (!share_session_bus([] {})) return failed("stopped");
    if (!gtk_init_check(nullptr, nullptr)) return failed("no display");
    const std::string png = read_file(argv[1]);
    if (png.empty()) return failed(fmt::format("cannot read {}", argv[1]));
    auto folder = TrayFolder::create(argv[2]);
    if (!folder) return failed(folder.error());

    const Image image{{reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}, 32, 32};
    const std::vector<TrayIcon> icons{
        {"main", image, "Kelvarn", std::nullopt},
        {"menu", image, "Kelvarn", std::vector<MenuItem>{{"show", "Show Kelvarn", true}, {"quit", "Quit", true}}},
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
        std::vector<std::string> labels;
        GList* items = gtk_container_get_children(GTK_CONTAINER(app_indicator_get_menu(indicator)));
        for (GList* item = items; item; item = item->next)
            labels.emplace_back(gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)));
        g_list_free(items);
        std::vector<std::string> menu;
        for (const auto& entry : icons[i].menu.value_or(std::vector<MenuItem>{})) menu.push_back(entry.text);
        if (labels != menu) return failed(fmt::format("the menu of {} is {}", icons[i].id, fmt::join(labels, ", ")));
    }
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
