/*
 * Looks the folders up in the environment afresh on each call, without checking that they exist;
 * data_dir and log_dir share one lookup that falls back on home_dir.
 */
#include "common/dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace app_lib::dirs {

namespace {
std::optional<std::filesystem::path> xdg(const char* variable, const char* fallback_below_home) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path p(value);
        if (p.is_absolute()) return p;  // relative values are invalid by the XDG rules and ignored
    }
    // Asked only now, so an absolute XDG value works even without a home directory.
    auto home = home_dir();
    if (!home) return std::nullopt;
    // The fallback must stay relative: `/` with an absolute right side would drop the home path.
    return *home / fallback_below_home;
}
}  // namespace

std::optional<std::filesystem::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home);
    // The entry lies in static storage that a later getpwuid may overwrite, so the path copies it
    // at once.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return std::filesystem::path(pw->pw_dir);
    return std::nullopt;
}

std::optional<std::filesystem::path> data_dir() { return xdg("XDG_DATA_HOME", ".local/share"); }

std::optional<std::filesystem::path> log_dir() { return xdg("XDG_STATE_HOME", ".local/state"); }

}  // namespace app_lib::dirs
