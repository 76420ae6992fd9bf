#include "common/log.hpp"

#include <memory>
#include <mutex>

#include <tessik_core/diagnostics.hpp>

namespace app_lib::log {

namespace {
struct Facility {
    Writer writer;
    Level max_level;
};
std::mutex g_lock;
std::shared_ptr<const Facility> g_facility;  // swapped whole, read under the lock

std::shared_ptr<const Facility> current() {
    std::lock_guard guard(g_lock);
    return g_facility;
}
}  // namespace

void install(Writer writer, Level max_level) {
    auto f = std::make_shared<const Facility>(Facility{std::move(writer), max_level});
    {
        std::lock_guard guard(g_lock);
        g_facility = std::move(f);
    }
    // The engines' warnings (rules a constructor had to skip) reach the facility from now on.
    tessik_core::set_warning_sink([](std::string_view target, std::string_view message) { write(Level::Warn, target, message); });
}

void uninstall() {
    tessik_core::set_warning_sink(nullptr);
    std::lock_guard guard(g_lock);
    g_facility.reset();
}

bool enabled(Level level) {
    auto f = current();
    return f && level <= f->max_level;
}

void write(Level level, std::string_view target, std::string_view message) {
    if (auto f = current(); f && level <= f->max_level) f->writer(level, target, message);
}

}  // namespace app_lib::log
