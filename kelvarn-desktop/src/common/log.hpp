#pragma once
// The logging front end every layer writes through. Records go nowhere until the shell installs
// its facility (install), so anything logged earlier in start-up is discarded.
#include <functional>
#include <string_view>

#include <fmt/format.h>

namespace app_lib::log {

enum class Level { Error = 1, Warn, Info, Debug, Trace };

using Writer = std::function<void(Level, std::string_view target, std::string_view message)>;

// Installs the facility: records up to `max_level` reach `writer`. Replaces an earlier one.
void install(Writer writer, Level max_level);
void uninstall();
bool enabled(Level level);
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
