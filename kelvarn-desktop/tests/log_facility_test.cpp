#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/log_facility.hpp"

using namespace app_lib;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("kelvarn-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write(const fs::path& p, std::size_t bytes) { std::ofstream(p, std::ios::binary) << std::string(bytes, 'x'); }
}  // namespace

TEST(LogFacility, LineLayoutIsUtc) {
    EXPECT_EQ(shell::format_log_line(1740820500, log::Level::Warn, "app_lib::updater", "Update check failed"),
              "[2025-03-01][09:15:00][app_lib::updater][WARN] Update check failed\n");
    EXPECT_EQ(shell::format_log_line(0, log::Level::Error, "t", ""), "[1970-01-01][00:00:00][t][ERROR] \n");
    EXPECT_EQ(shell::level_name(log::Level::Trace), "TRACE");
}

TEST(LogFacility, FileIsDeletedAndRestartedInsteadOfPassingTheLimit) {
    TempDir dir;
    const auto path = dir.path / "Kelvarn.log";
    const std::string line = "[2025-03-01][09:15:00][t][INFO] twenty bytes\n";

    write(path, 39'990);  // a line would take it past 40,000: it starts a new file
    {
        auto file = *shell::RotatingLogFile::open(path, 40'000);
        file->write(line);
    }
    EXPECT_EQ(read(path), line);

    write(path, 40'000 - line.size());  // exactly at the limit is still allowed
    {
        auto file = *shell::RotatingLogFile::open(path, 40'000);
        file->write(line);
        EXPECT_EQ(fs::file_size(path), 40'000u);
        file->write(line);
    }
    EXPECT_EQ(read(path), line);

    write(path, 40'000);  // already at the limit when opened: started afresh at once
    { auto file = *shell::RotatingLogFile::open(path, 40'000); }
    EXPECT_EQ(fs::file_size(path), 0u);

    {
        auto file = *shell::RotatingLogFile::open(path, 40'000);
        const std::string huge(45'000, 'y');
        file->write(huge);  // an empty file takes even an oversized line
        EXPECT_EQ(fs::file_size(path), 45'000u);
        file->write(line);
    }
    EXPECT_EQ(read(path), line);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1) << "no older file is kept";
}

TEST(LogFacility, FileLoggingResumesOnceTheFileCanBeRecreated) {
    TempDir dir;
    const auto logs = dir.path / "logs";
    fs::create_directories(logs);
    auto file = *shell::RotatingLogFile::open(logs / "Kelvarn.log", 30);
    file->write("first line, twenty-five\n");

    // The directory gives way to a file (chmod would not stop root): the rotation cannot reopen it.
    fs::remove_all(logs);
    write(logs, 1);
    file->write("lost while the directory is unusable\n");
    file->write("lost as well\n");

    fs::remove(logs);
    fs::create_directories(logs);
    file->write("back\n");
    file->write("and on\n");
    EXPECT_EQ(read(logs / "Kelvarn.log"), "back\nand on\n");
}

TEST(LogFacility, WritesFromInstallOnAtItsLevel) {
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path.c_str(), 1);
    log::uninstall();
    log::info("app_lib::tessik", "Kelvarn: {} domains, {} modules loaded", 38, 265);  // no facility yet: dropped

    shell::LogSettings settings;
    settings.console = nullptr;
    settings.directory = "com.kelvarn.desktop";
    settings.file_name = "Kelvarn.log";
    ASSERT_TRUE(shell::start_log_facility(settings));
    log::warn("app_lib::config", "Failed to read config.json: {}", "Permission denied");
    log::record(log::Level::Debug, "app_lib::config", "not at info");
    log::uninstall();

    const std::string text = read(dir.path / "com.kelvarn.desktop" / "Kelvarn.log");
    EXPECT_EQ(text.find("modules loaded"), std::string::npos);
    EXPECT_EQ(text.find("not at info"), std::string::npos);
    ASSERT_EQ(text.size(), std::string("[YYYY-MM-DD][HH:MM:SS][app_lib::config][WARN] Failed to read config.json: Permission denied\n").size());
    EXPECT_NE(text.find("][app_lib::config][WARN] Failed to read config.json: Permission denied\n"), std::string::npos);
    ::unsetenv("XDG_STATE_HOME");
}

TEST(LogFacility, AnUncreatableDirectoryIsAnErrorThatNamesIt) {
    TempDir dir;
    write(dir.path / "state", 1);  // a file where the log directory's parent should be
    ::setenv("XDG_STATE_HOME", (dir.path / "state").c_str(), 1);
    shell::LogSettings settings;
    settings.directory = "com.kelvarn.desktop";
    settings.file_name = "Kelvarn.log";
    auto started = shell::start_log_facility(settings);
    ::unsetenv("XDG_STATE_HOME");
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find("cannot create log directory"), std::string::npos) << started.error();
    EXPECT_NE(started.error().find("com.kelvarn.desktop"), std::string::npos) << started.error();
    EXPECT_FALSE(log::enabled(log::Level::Error)) << "nothing was installed";
}
