#pragma once
// The logging front end every layer writes through. Records go nowhere until the shell installs
// its facility (install); start-up can ask for its warnings and errors to be held until then.
// Every record reaches the facility as one line of plain text (escape_controls), whoever wrote it
// and whatever text from outside it holds.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace app_lib::log {

enum class Level { Error = 1, Warn, Info, Debug, Trace };

using Writer = std::function<void(Level, std::string_view target, std::string_view message)>;

// Installs the facility: records up to `max_level` reach `writer`. Replaces an earlier one.
// Records held since hold_until_installed() are written first, as far as `max_level` lets them.
void install(Writer writer, Level max_level);
// Drops the facility, and any records still held.
void uninstall();
// Until the next install, warnings and errors are kept (the first kMaxHeld of them) instead of being
// discarded, so that what start-up finds wrong before the facility exists still reaches the log. The
// log then also says how many were dropped past kMaxHeld.
void hold_until_installed();
// When no facility can be installed: ends the hold, giving what was held (and the count dropped) to
// `writer`, so that it is not lost with the process. Nothing when a facility is installed.
void release_held(const Writer& writer);
inline constexpr std::size_t kMaxHeld = 64;
bool enabled(Level level);
// The text with nothing that could end its line or drive a terminal: a line break as \n, a carriage
// return as \r, a tab as \t; every other C0 control, DEL and each byte that is not part of valid UTF-8
// as \xNN (ESC as \x1b); the C1 controls and the line and paragraph separators as \uNNNN (U+0085
// as \u0085). Everything else, backslashes included, is kept as it stands.
std::string escape_controls(std::string_view text);
void write(Level level, std::string_view target, std::string_view message);

template <typename... Args>
void record(Level level, std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    if (enabled(level)) write(level, target, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    record(Level::Error, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    record(Level::Warn, target, format, std::forward<Args>(args)...);
}
template <typename... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
    record(Level::Info, target, format, std::forward<Args>(args)...);
}

}  // namespace app_lib::log
