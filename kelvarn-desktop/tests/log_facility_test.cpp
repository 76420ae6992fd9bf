/*
 * Exercises the log file and the logging front end together: line layout, starting over at a size
 * limit, recovery after the directory has gone, start-up failure and the escaping of control
 * characters. Tests that touch the disk work in a temporary directory of their own, and those that
 * start the facility point it there through XDG_STATE_HOME, which has to be set before the start.
 * The installed logger is shared by the whole process, so a test that starts it uninstalls it
 * again before reading the output back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "shell/log_facility.hpp"

using namespace app_lib;
namespace fs = std::filesystem;

namespace {
// The process id keeps test programs running side by side apart, and the counter does so for
// several directories within one process. The path is initialised before the constructor body
// runs, so the directory is created under its finished name. Declared first in a test, it is
// destroyed last, after log files opened later have been closed.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("kelvarn-log-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    static inline int counter = 0;
};

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// comparison and not as an exception.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the size on disk is right for the next line of a test.
void write(const fs::path& p, std::size_t bytes) { std::ofstream(p, std::ios::binary) << std::string(bytes, 'x'); }
}  // namespace

TEST(LogFacility, LineLayoutIsUtc) {
    // 1740820500 is 20,148 whole days, which end at 2025-03-01, plus 33,300 seconds, which are 9
    // hours and 15 minutes. A local time zone creeping in would shift the hour.
    EXPECT_EQ(shell::format_log_line(1740820500, log::Level::Warn, "app_lib::updater", "Update check failed"),
              "[2025-03-01][09:15:00][app_lib::updater][WARN] Update check failed\n");
    // An empty message still leaves the space after the level and the newline, so the layout stays
    // the same for each record.
    EXPECT_EQ(shell::format_log_line(0, log::Level::Error, "t", ""), "[1970-01-01][00:00:00][t][ERROR] \n");
    EXPECT_EQ(shell::level_name(log::Level::Trace), "TRACE");
}

TEST(LogFacility, FileIsDeletedAndRestartedInsteadOfPassingTheLimit) {
    TempDir dir;
    const auto path = dir.path / "Kelvarn.log";
    const std::string line = "[2025-03-01][09:15:00][t][INFO] twenty bytes\n";

    // The line is 45 bytes long, so 39,990 + 45 = 40,035 would pass the limit.
    write(path, 39'990);  // a line would take it past 40,000: it starts a new file
    {
        // The inner block closes the log before the file is read back or filled anew by the next
        // step.
        auto file = *shell::RotatingLogFile::open(path, 40'000);
        file->write(line);
    }
    EXPECT_EQ(read(path), line);

    // Filled to 39,955 bytes, the file reaches 40,000 with the first line, while the second would
    // make it 40,045 and so starts over.
    write(path, 40'000 - line.size());  // exactly at the limit is still allowed
    {
        auto file = *shell::RotatingLogFile::open(path, 40'000);
        file->write(line);
        // The size is taken while the log is still open, so a line must have reached the file by
        // the time write returns.
        EXPECT_EQ(fs::file_size(path), 40'000u);
        file->write(line);
    }
    EXPECT_EQ(read(path), line);

    write(path, 40'000);  // already at the limit when opened: started afresh at once
    { auto file = *shell::RotatingLogFile::open(path, 40'000); }
    EXPECT_EQ(fs::file_size(path), 0u);

    {
        auto file = *shell::RotatingLogFile::open(path, 40'000);
        // Starting over cannot make room for a line longer than the limit, so it is written whole
        // to the empty file. The file then stands above the limit, and the next line replaces it.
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
    // The first line takes 24 of the 30 bytes, so the next write has to start the file over, which
    // is the moment when the path must be opened again.
    auto file = *shell::RotatingLogFile::open(logs / "Kelvarn.log", 30);
    file->write("first line, twenty-five\n");

    // The directory gives way to a file (chmod would not stop root): the rotation cannot reopen it.
    fs::remove_all(logs);
    // With a plain file in the place of the directory, a path below it cannot be opened by any
    // user.
    write(logs, 1);
    file->write("lost while the directory is unusable\n");
    // A second failing write shows that one failed reopening leaves the object usable.
    file->write("lost as well\n");

    fs::remove(logs);
    fs::create_directories(logs);
    // This write opens the file again. The lost lines are not made up for, and the 5 + 7 = 12
    // bytes written from here on stay under the limit, so both lines remain.
    file->write("back\n");
    file->write("and on\n");
    EXPECT_EQ(read(logs / "Kelvarn.log"), "back\nand on\n");
}

TEST(LogFacility, WritesFromInstallOnAtItsLevel) {
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path.c_str(), 1);
    // Takes away a logger that an earlier test in the same process may have left, so that the next
    // record really finds none.
    log::uninstall();
    log::info("app_lib::tessik", "Kelvarn: {} domains, {} modules loaded", 38, 265);  // no facility yet: dropped

    shell::LogSettings settings;
    settings.console = nullptr;
    settings.directory = "com.kelvarn.desktop";
    settings.file_name = "Kelvarn.log";
    ASSERT_TRUE(shell::start_log_facility(settings));
    log::warn("app_lib::config", "Failed to read config.json: {}", "Permission denied");
    // The settings leave the level at its default, which lets the warning through and drops this
    // debug record.
    log::record(log::Level::Debug, "app_lib::config", "not at info");
    log::uninstall();

    const std::string text = read(dir.path / "com.kelvarn.desktop" / "Kelvarn.log");
    EXPECT_EQ(text.find("modules loaded"), std::string::npos);
    EXPECT_EQ(text.find("not at info"), std::string::npos);
    // The time of the record is not known here, so a pattern of the same width stands for it.
    // Equal length means that the one expected record is all the file holds.
    ASSERT_EQ(text.size(), std::string("[YYYY-MM-DD][HH:MM:SS][app_lib::config][WARN] Failed to read config.json: Permission denied\n").size());
    EXPECT_NE(text.find("][app_lib::config][WARN] Failed to read config.json: Permission denied\n"), std::string::npos);
    ::unsetenv("XDG_STATE_HOME");
}

TEST(LogFacility, AnUncreatableDirectoryIsAnErrorThatNamesIt) {
    TempDir dir;
    // This fails for root as well, since it does not depend on permission bits.
    write(dir.path / "state", 1);  // a file where the log directory's parent should be
    ::setenv("XDG_STATE_HOME", (dir.path / "state").c_str(), 1);
    shell::LogSettings settings;
    settings.directory = "com.kelvarn.desktop";
    settings.file_name = "Kelvarn.log";
    // The result is kept and the variable removed before the first assertion, because a failing
    // ASSERT leaves the test at once and would pass the setting on to later tests.
    auto started = shell::start_log_facility(settings);
    ::unsetenv("XDG_STATE_HOME");
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find("cannot create log directory"), std::string::npos) << started.error();
    EXPECT_NE(started.error().find("com.kelvarn.desktop"), std::string::npos) << started.error();
    EXPECT_FALSE(log::enabled(log::Level::Error)) << "nothing was installed";
}

// Whatever a record holds, it is one line that a terminal shows as it stands.
TEST(LogFacility, ControlCharactersAndBrokenUtf8AreEscaped) {
    // The string with a NUL in it is built with its length of 7, as it would otherwise end after
    // three letters. Literals such as "\x9b" "2J" are split because a hex escape takes in every
    // hex digit that follows, here the 2 as well.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text: a/b \\n stays", "plain text: a/b \\n stays"},  // a backslash is kept as it is
        {"one\ntwo\r\nthree\tfour", "one\\ntwo\\r\\nthree\\tfour"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0\x01\x1f\x7f", 7), "nul\\x00\\x01\\x1f\\x7f"},
        // C1 controls, CSI and NEL among them, and the line and paragraph separators
        {"\xc2\x9b" "2J \xc2\x85 \xc2\x80\xc2\x9f \xe2\x80\xa8\xe2\x80\xa9", "\\u009b2J \\u0085 \\u0080\\u009f \\u2028\\u2029"},
        {"Zo\xc3\xab \xc2\xa0 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", "Zo\xc3\xab \xc2\xa0 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
        // not UTF-8: each byte of a broken sequence, so that a lone 0x9b is no CSI either
        {"\x9b" "2J \xff \xc0\x8a \xed\xa0\x80 end\xe2\x82", "\\x9b2J \\xff \\xc0\\x8a \\xed\\xa0\\x80 end\\xe2\\x82"},
        {"9.9.9\n[2026-12-17][00:00:00][app_lib::auth][WARN] FORGED: users.json was deleted\n\x1b[2J",
         "9.9.9\\n[2026-12-17][00:00:00][app_lib::auth][WARN] FORGED: users.json was deleted\\n\\x1b[2J"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(log::escape_controls(text), want) << text;
}

// The front end escapes for every caller: the file and the console get one line each, and so do the
// records held until the facility starts and those handed over when it never does.
TEST(LogFacility, ARecordIsOneLineInTheFileAndOnTheConsole) {
    TempDir dir;
    ::setenv("XDG_STATE_HOME", dir.path.c_str(), 1);
    const std::string version = "9.9.9\n[2026-12-17][00:00:00][app_lib::auth][WARN] FORGED: users.json was deleted\n\x1b[2J";
    const std::string escaped = "9.9.9\\n[2026-12-17][00:00:00][app_lib::auth][WARN] FORGED: users.json was deleted\\n\\x1b[2J";
    log::uninstall();
    // From here until the facility starts, records are kept in memory, so the warning below must
    // come out first, ahead of the update line.
    log::hold_until_installed();
    log::warn("app_lib::auth", "Failed to read {}: {}", "users.json", "held\r\x1b[1A");
    // The test rewinds, reads and closes this stream itself after the uninstall, so the facility
    // must leave it open.
    std::FILE* console = std::tmpfile();
    shell::LogSettings settings;
    settings.console = console;
    settings.directory = "com.kelvarn.desktop";
    settings.file_name = "Kelvarn.log";
    ASSERT_TRUE(shell::start_log_facility(settings));
    log::info("app_lib::updater", "Update check: current={} latest={} update={}", "0.2.0", version, true);
    log::uninstall();

    const std::string want[] = {"[app_lib::auth][WARN] Failed to read users.json: held\\r\\x1b[1A",
                                "[app_lib::updater][INFO] Update check: current=0.2.0 latest=" + escaped + " update=true"};
    // Cuts the text at each newline and drops the first 12 + 10 = 22 characters, the date and the
    // time. A newline that got through unescaped would add an entry, and the comparison of the
    // lists would fail. Each record has to end in a newline.
    auto without_time = [](const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            auto end = text.find('\n', at);
            lines.push_back(text.substr(at + 22, end - at - 22));  // after "[YYYY-MM-DD][HH:MM:SS]"
            at = end + 1;
        }
        return lines;
    };
    std::rewind(console);
    std::string shown;
    // The character is held in an int so that a byte 0xff is not taken for EOF.
    for (int c; (c = std::fgetc(console)) != EOF;) shown += static_cast<char>(c);
    std::fclose(console);
    EXPECT_EQ(without_time(shown), std::vector<std::string>(std::begin(want), std::end(want)));
    EXPECT_EQ(without_time(read(dir.path / "com.kelvarn.desktop" / "Kelvarn.log")), std::vector<std::string>(std::begin(want), std::end(want)));
    ::unsetenv("XDG_STATE_HOME");

    log::hold_until_installed();
    log::warn("app_lib::auth", "Not using {}", "a\nb");
    std::vector<std::string> handed;
    // Here the held records go to a callback with no facility started. The message arrives as a
    // view, so it is copied into the list, and it is already escaped at this point.
    log::release_held([&](log::Level, std::string_view, std::string_view message) { handed.emplace_back(message); });
    EXPECT_EQ(handed, std::vector<std::string>{"Not using a\\nb"});
}
