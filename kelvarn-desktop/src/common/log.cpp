#include "common/log.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/diagnostics.hpp>

namespace app_lib::log {

namespace {
struct Facility {
    Writer writer;
    Level max_level;
};
struct Held {
    Level level;
    std::string target;
    std::string message;
};
std::mutex g_lock;
std::shared_ptr<const Facility> g_facility;  // swapped whole, read under the lock
std::optional<std::vector<Held>> g_held;     // set while holding; guarded by g_lock

// The engines' warnings (rules a constructor had to skip) go through the front end.
void sink_engine_warnings() {
    tessik_core::set_warning_sink([](std::string_view target, std::string_view message) { write(Level::Warn, target, message); });
}

}  // namespace

void install(Writer writer, Level max_level) {
    auto f = std::make_shared<const Facility>(Facility{std::move(writer), max_level});
    std::vector<Held> held;
    {
        std::lock_guard guard(g_lock);
        g_facility = f;
        if (g_held) held = std::move(*g_held);
        g_held.reset();
    }
    for (const auto& record : held)
        if (record.level <= max_level) f->writer(record.level, record.target, record.message);
    sink_engine_warnings();
}

void uninstall() {
    tessik_core::set_warning_sink(nullptr);
    std::lock_guard guard(g_lock);
    g_facility.reset();
    g_held.reset();
}

void hold_until_installed() {
    {
        std::lock_guard guard(g_lock);
        if (g_facility || g_held) return;
        g_held.emplace();
    }
    sink_engine_warnings();
}

bool enabled(Level level) {
    std::lock_guard guard(g_lock);
    if (g_facility) return level <= g_facility->max_level;
    return g_held && level <= Level::Warn;
}

void write(Level level, std::string_view target, std::string_view message) {
    std::shared_ptr<const Facility> f;
    {
        std::lock_guard guard(g_lock);
        if (!g_facility) {
            if (g_held && level <= Level::Warn && g_held->size() < kMaxHeld)
                g_held->push_back({level, std::string(target), std::string(message)});
            return;
        }
        f = g_facility;
    }
    if (level <= f->max_level) f->writer(level, target, message);
}

}  // namespace app_lib::log
