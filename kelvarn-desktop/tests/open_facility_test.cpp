// The open facility runs xdg-open for an address. The program it starts is the user's: with
// Kelvarn's stop signals blocked, as they are in every Kelvarn thread, it still takes SIGINT, SIGTERM
// and SIGHUP. A failure is logged with xdg-open's exit status and error output, and a browser that
// xdg-open leaves running may go on writing to that output.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/open_facility.hpp"
#include "common/stop_signals.hpp"
#include "support/log_capture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A directory of stand-ins first on PATH; `xdg-open` there is a script given by each test.
class OpenFacility : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kelvarn-open-" + std::to_string(getpid()));
        fs::create_directories(dir);
        old_path = std::getenv("PATH");
        use_path(dir.string() + ":" + old_path);
    }
    void TearDown() override {
        use_path(old_path);
        fs::remove_all(dir);
    }
    void use_path(const std::string& path) { ASSERT_EQ(setenv("PATH", path.c_str(), 1), 0); }
    void fake_xdg_open(const std::string& body) {
        std::ofstream(dir / "xdg-open") << "#!/bin/bash\n" << body << "\n";
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    }
    fs::path dir;
    std::string old_path;
};

TEST_F(OpenFacility, TheProgramItStartsTakesTheStopSignals) {
    const auto out = dir / "signals";
    fake_xdg_open("grep -E '^Sig(Blk|Ign):' /proc/self/status > '" + out.string() + "'");
    struct sigaction hangup {};
    sigaction(SIGHUP, nullptr, &hangup);
    const bool started_under_nohup = hangup.sa_handler == SIG_IGN;  // then the program keeps it ignored

    sigset_t before;
    pthread_sigmask(SIG_SETMASK, nullptr, &before);
    app_lib::stop_signals::block();
    const auto started = app_lib::open_facility::start_open("https://example.invalid/");
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started) << started.error();
    ASSERT_TRUE(app_lib::open_facility::wait_open(*started));

    const std::string text = read_text(out);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto mask = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
        auto bit = [](int signal) { return 1ull << (signal - 1); };
        EXPECT_EQ(mask & (bit(SIGINT) | bit(SIGTERM)), 0u) << line;
        if (line.starts_with("SigBlk") || !started_under_nohup) {
            EXPECT_EQ(mask & bit(SIGHUP), 0u) << line;
        }
    }
    EXPECT_NE(text.find("SigBlk"), std::string::npos);
}

// How each end of xdg-open is answered and logged.
TEST_F(OpenFacility, AFailureIsLoggedWithTheExitStatusAndTheErrorOutput) {
    const std::string address = "https://example.invalid/auth/google?callback_port=1234&state=0123abcd#top";
    // The log names it without its query and fragment, in xdg-open's words too; the caller gets it whole.
    const std::string shown = "https://example.invalid/auth/google";
    struct Case {
        const char* what;
        std::optional<std::string> script;  // none: no xdg-open on PATH at all
        const char* error;                  // what the caller gets
        std::string logged;                 // the whole warning, or empty for none
    };
    const std::string failed = "xdg-open failed for " + address;
    const std::string noise = "for i in $(seq 3000); do echo \"noise line $i of a chatty browser\" >&2; done\n";
    const std::vector<Case> cases = {
        {"a success", "exit 0", nullptr, ""},
        {"a failure with a message",
         "echo \"xdg-open: no method available for opening '$1'\" >&2\necho 'second line' >&2\nexit 3", failed.c_str(),
         "WARN app_lib::open_facility: Failed to open " + shown +
             ": xdg-open ended with status 3; its error output: xdg-open: no method available for opening '" + shown +
             "' | second line"},
        {"a silent failure", "exit 4", failed.c_str(),
         "WARN app_lib::open_facility: Failed to open " + shown + ": xdg-open ended with status 4 and wrote no error output"},
        {"a killed xdg-open", "kill -KILL $$", failed.c_str(),
         "WARN app_lib::open_facility: Failed to open " + shown + ": xdg-open was killed by signal 9 (Killed) and wrote no error output"},
        // More than a pipe holds, written while xdg-open waits for a browser in its foreground.
        {"a chatty failure", noise + "echo 'the last words' >&2\nexit 1", failed.c_str(), ""},
        {"no xdg-open", std::nullopt, "failed to start xdg-open: No such file or directory",
         "WARN app_lib::open_facility: Failed to open " + shown + ": xdg-open could not be started: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script) fake_xdg_open(*c.script);
        else use_path((dir / "nothing").string());
        kelvarn_test::LogCapture log;
        const auto opened = app_lib::open_facility::open_with_system(address);
        if (!c.script) use_path(dir.string() + ":" + old_path);
        if (!c.error) {
            EXPECT_TRUE(opened) << opened.error();
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();
            continue;
        }
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error(), c.error);
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        if (!c.logged.empty()) {
            EXPECT_EQ(lines.front(), c.logged);
        } else {  // only the end of a long output is kept
            EXPECT_TRUE(lines.front().ends_with("noise line 3000 of a chatty browser | the last words")) << lines.front();
            EXPECT_LT(lines.front().size(), 8192u) << "a few kilobytes, not all of the 100 KiB written";
        }
    }
    // A fragment without a query is left out as well.
    fake_xdg_open("exit 4");
    kelvarn_test::LogCapture log;
    ASSERT_FALSE(app_lib::open_facility::open_with_system("https://example.invalid/auth/google#state=0123abcd"));
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front(),
              "WARN app_lib::open_facility: Failed to open " + shown + ": xdg-open ended with status 4 and wrote no error output");
}

// xdg-open may return while the browser it started still holds its error output. The wait ends with
// xdg-open, and the browser may go on writing far more than a pipe holds without blocking or dying.
TEST_F(OpenFacility, ABrowserLeftRunningKeepsItsErrorOutput) {
    const auto go = dir / "go", alive = dir / "alive";
    // The browser waits for the test (a minute at most) before it writes.
    fake_xdg_open("( for _ in $(seq 1200); do [ -e '" + go.string() + "' ] && break; sleep 0.05; done\n"
                  "  for i in $(seq 20000); do echo \"browser noise $i\" >&2; done\n"
                  "  echo alive > '" + alive.string() + "' ) &\nexit 0");
    const auto before = std::chrono::steady_clock::now();
    {
        const auto opened = app_lib::open_facility::open_with_system("https://example.invalid/");
        ASSERT_TRUE(opened) << opened.error();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, 30s) << "the wait lasted as long as the browser";
    std::ofstream(go) << "";
    for (int i = 0; i < 600 && !fs::exists(alive); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(fs::exists(alive)) << "the browser blocked or died writing to its error output";
}

}  // namespace
