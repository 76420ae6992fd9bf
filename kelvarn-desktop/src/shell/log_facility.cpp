/*
 * Turns log records into UTC text lines and sends each to a console stream and to a file that
 * starts over at its size limit. At start-up the plugin builds settings from the application's
 * context for start_log_facility, which opens the file before it installs the callback that
 * receives records. The callback formats a record, then takes one lock and writes to the console
 * first and the file second. RotatingLogFile has no lock of its own, so its writes depend on that
 * one.
 */
#include "shell/log_facility.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "common/dirs.hpp"

namespace app_lib::shell {

std::string_view level_name(log::Level level) {
    switch (level) {
        case log::Level::Error: return "ERROR";
        case log::Level::Warn: return "WARN";
        case log::Level::Info: return "INFO";
        case log::Level::Debug: return "DEBUG";
        case log::Level::Trace: return "TRACE";
    }
    return "INFO";
}

std::string format_log_line(std::time_t when, log::Level level, std::string_view target, std::string_view message) {
    std::tm utc{};
    // gmtime_r fills the local buffer, so several threads can format at the same time, outside the
    // lock on the outputs.
    gmtime_r(&when, &utc);
    return fmt::format("[{:04}-{:02}-{:02}][{:02}:{:02}:{:02}][{}][{}] {}\n", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, target, level_name(level), message);
}

std::expected<std::unique_ptr<RotatingLogFile>, std::string> RotatingLogFile::open(std::filesystem::path path,
                                                                                   std::uintmax_t max_size) {
    std::unique_ptr<RotatingLogFile> file(new RotatingLogFile(std::move(path), max_size));
    file->file_ = std::fopen(file->path_.c_str(), "ab");
    if (!file->file_) return std::unexpected(fmt::format("cannot open log file {}: {}", file->path_.string(), std::strerror(errno)));
    std::error_code ec;
    // Append mode keeps what an earlier run wrote, so the size on disk has to count towards the
    // limit.
    file->size_ = std::filesystem::file_size(file->path_, ec);
    // On failure file_size returns the largest uintmax_t, which would pass for a full file and get
    // it deleted just below.
    if (ec) file->size_ = 0;
    if (file->size_ >= max_size) {
        if (auto restarted = file->restart(); !restarted) return std::unexpected(restarted.error());
    }
    return file;
}

RotatingLogFile::~RotatingLogFile() {
    if (file_) std::fclose(file_);
}

// A failed reopen leaves file_ null, which write and the destructor test for. A failed removal can
// be ignored because mode "wb" empties a file that is still there.
std::expected<void, std::string> RotatingLogFile::restart() {
    if (file_) std::fclose(file_);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    file_ = std::fopen(path_.c_str(), "wb");
    size_ = 0;
    if (!file_) return std::unexpected(fmt::format("cannot open log file {}: {}", path_.string(), std::strerror(errno)));
    return {};
}

// A line may fill the file exactly: with a limit of 40,000 and 39,950 bytes held, 50 more are
// appended, while 51 start a new file. A line longer than the limit still goes whole into an empty
// file.
void RotatingLogFile::write(std::string_view line) {
    // A file that could not be recreated is tried again with every line, so logging to the file
    // resumes once the directory is usable again; until then lines reach standard output only.
    if (!file_ || (size_ > 0 && size_ + line.size() > max_size_)) {
        if (!restart()) return;
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
    size_ += line.size();
}

namespace {
struct Outputs {
    std::mutex lock;  // serialises writes from every thread
    std::FILE* console = stdout;
    std::unique_ptr<RotatingLogFile> file;
};
}  // namespace

std::expected<void, std::string> start_log_facility(const LogSettings& settings) {
    auto outputs = std::make_shared<Outputs>();
    outputs->console = settings.console;
    if (settings.file_name) {
        auto base = dirs::log_dir();
        if (!base) return std::unexpected(std::string("no home directory, so the log directory is unknown"));
        auto directory = *base / settings.directory;
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        if (ec) return std::unexpected(fmt::format("cannot create log directory {}: {}", directory.string(), ec.message()));
        auto file = RotatingLogFile::open(directory / *settings.file_name, settings.max_file_size);
        if (!file) return std::unexpected(file.error());
        outputs->file = std::move(*file);
    }
    log::install(
        [outputs](log::Level level, std::string_view target, std::string_view message) {
            // Formatting comes before the lock to hold it only for output, so lines from two
            // threads may land slightly out of time order.
            std::string line = format_log_line(std::time(nullptr), level, target, message);
            std::lock_guard guard(outputs->lock);
            if (outputs->console) {
                std::fwrite(line.data(), 1, line.size(), outputs->console);
                std::fflush(outputs->console);
            }
            if (outputs->file) outputs->file->write(line);
        },
        settings.max_level);
    return {};
}

}  // namespace app_lib::shell

namespace app_lib::shell {

LogSettings app_log_settings(std::string_view identifier, std::string_view product_name) {
    LogSettings settings;
    settings.directory = std::string(identifier);
    settings.file_name = fmt::format("{}.log", product_name);
    return settings;
}

Plugin log_plugin(log::Level max_level, std::FILE* console) {
    Plugin plugin;
    plugin.name = "log";
    // Captures by value, since the callback runs after log_plugin has returned.
    plugin.initialise = [max_level, console](App& app) {
        LogSettings settings = app_log_settings(app.context().identifier, app.context().product_name);
        settings.max_level = max_level;
        settings.console = console;
        return start_log_facility(settings);
    };
    return plugin;
}

}  // namespace app_lib::shell
