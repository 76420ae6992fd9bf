#pragma once
// The log facility: level filter, one line layout, standard output and a size-limited log file that is
// deleted and started afresh instead of being kept as an older generation.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/log.hpp"
#include "shell/app.hpp"

namespace app_lib::shell {

inline constexpr std::uintmax_t kDefaultMaxLogFileSize = 40'000;

std::string_view level_name(log::Level level);
// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n", time in UTC.
std::string format_log_line(std::time_t when, log::Level level, std::string_view target, std::string_view message);

// A log file that never grows past `max_size` once it holds anything: a write that would take a
// non-empty file past the limit deletes it and starts a new one.
class RotatingLogFile {
public:
    static std::expected<std::unique_ptr<RotatingLogFile>, std::string> open(std::filesystem::path path,
                                                                              std::uintmax_t max_size);
    ~RotatingLogFile();
    void write(std::string_view line);

private:
    RotatingLogFile(std::filesystem::path path, std::uintmax_t max_size) : path_(std::move(path)), max_size_(max_size) {}
    std::expected<void, std::string> restart();
    std::filesystem::path path_;
    std::uintmax_t max_size_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
};

struct LogSettings {
    log::Level max_level = log::Level::Info;
    std::FILE* console = stdout;  // where lines are shown besides the file; none when null
    // The file goes to <log dir>/<directory>/<file_name>; without a file name no file is written.
    std::string directory;
    std::optional<std::string> file_name;
    std::uintmax_t max_file_size = kDefaultMaxLogFileSize;
};

// The settings of an application's log: its file in the directory named after the application
// identifier, named after the product ("<product>.log").
LogSettings app_log_settings(std::string_view identifier, std::string_view product_name);

// Opens the outputs and installs the facility behind the logging front end; from then on records
// are written. A missing log directory, one that cannot be created, or a file that cannot be opened
// is an error and nothing is installed.
std::expected<void, std::string> start_log_facility(const LogSettings& settings);

// The facility "log", started with the application: its file goes to the directory named after the
// application identifier and is named after the product ("<product>.log"); `max_level` as given.
// Lines are also shown on `console`.
Plugin log_plugin(log::Level max_level, std::FILE* console = stdout);

}  // namespace app_lib::shell
