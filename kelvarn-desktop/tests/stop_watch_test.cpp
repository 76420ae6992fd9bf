// A stop signal before the main loop runs ends the start, whatever the start waits on: a start stuck
// where nothing looks for one ends with status 0 after the grace, a wait that looks for a kept stop
// ends it itself, and once the loop takes them (or for one that came just before) the loop's stop runs.
// A start ended after the grace leaves no tray folder.
// Each case is a process of its own that signals itself, as main sets it up.
#include <gtest/gtest.h>

#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "common/stop_signals.hpp"
#include "shell/stop_watch.hpp"
#include "shell/tray_folder.hpp"

namespace {

using namespace app_lib;

// The loop's own end, told apart from the grace's status 0.
constexpr int kLoopStop = 7;
// A wait that looks for a kept stop, as the bounded waits on the session bus do.
constexpr int kWaitStop = 5;

enum class Start { kStuck, kStuckWithATrayFolder, kWaitingWithABound, kStuckSignalTakenByALibraryThread, kLoopRunning, kJustBeforeTheLoop };

struct Case {
    const char* what;
    Start start;
    int status;
};

[[noreturn]] void stuck() {
    int never[2];
    if (::pipe(never) != 0) std::_Exit(100);
    char byte;
    while (true) [[maybe_unused]] auto got = ::read(never[0], &byte, 1);
}

void* unblocked_thread(void*) {
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    pthread_kill(pthread_self(), SIGTERM);
    return nullptr;
}

gboolean stop_now(gpointer) {
    ::kill(::getpid(), SIGTERM);
    return G_SOURCE_REMOVE;
}

// The folder a stuck start makes its tray folder in, set by the test.
constexpr const char* kTrayParentVariable = "KELVARN_TEST_TRAY_PARENT";

// Where a stuck start notes when it signals itself (steady clock, nanoseconds), when the test asks.
constexpr const char* kSignalledAtVariable = "KELVARN_TEST_SIGNALLED_AT";

std::chrono::nanoseconds steady_now() { return std::chrono::steady_clock::now().time_since_epoch(); }

[[noreturn]] void start(Start start) {
    ::alarm(30);  // a start that is not ended fails the case, rather than hanging the test
    stop_signals::keep_early();
    stop_signals::block();
    shell::watch_stop_signals();
    switch (start) {
        case Start::kStuck:
            if (const char* note = std::getenv(kSignalledAtVariable)) std::ofstream(note) << steady_now().count();
            ::kill(::getpid(), SIGTERM);
            stuck();
        case Start::kStuckWithATrayFolder: {
            auto folder = shell::TrayFolder::create(std::getenv(kTrayParentVariable));
            const unsigned char png[] = {0x89, 'P', 'N', 'G'};
            if (!folder || !folder->write("tray-main.png", png)) std::_Exit(100);
            ::kill(::getpid(), SIGTERM);
            stuck();
        }
        case Start::kWaitingWithABound:
            ::kill(::getpid(), SIGTERM);
            while (!stop_signals::kept_early()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::_Exit(kWaitStop);
        case Start::kStuckSignalTakenByALibraryThread: {
            pthread_t thread;
            if (pthread_create(&thread, nullptr, unblocked_thread, nullptr) != 0) std::_Exit(100);
            stuck();
        }
        case Start::kLoopRunning:
        case Start::kJustBeforeTheLoop: {
            if (start == Start::kJustBeforeTheLoop) ::kill(::getpid(), SIGTERM);
            shell::hand_stop_signals_to_loop([] { std::_Exit(kLoopStop); });
            // After the hand-over, which was queued first.
            if (start == Start::kLoopRunning) g_idle_add(stop_now, nullptr);
            g_main_loop_run(g_main_loop_new(nullptr, FALSE));
            std::_Exit(100);
        }
    }
    std::_Exit(100);
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class StopWatchDeathTest : public testing::TestWithParam<Case> {};

TEST_P(StopWatchDeathTest, EndsTheStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start(GetParam().start), testing::ExitedWithCode(GetParam().status), "");
}

// The promise is 2 s from the signal to the end of a stuck start, whatever the machine is doing: the
// grace is well inside it.
TEST(StopWatchDeathTest, AStuckStartEndsWithinTwoSecondsOfTheSignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set by the test and inherited by the start it runs in a process of its own.
    if (!std::getenv(kSignalledAtVariable)) {
        const std::string note = testing::TempDir() + "stop_watch_signalled_at_" + std::to_string(::getpid());
        ::setenv(kSignalledAtVariable, note.c_str(), 1);
    }
    const std::string note = std::getenv(kSignalledAtVariable);
    std::remove(note.c_str());
    EXPECT_EXIT(start(Start::kStuck), testing::ExitedWithCode(0), "");
    const auto ended = steady_now();
    long long signalled = 0;
    ASSERT_TRUE(std::ifstream(note) >> signalled) << "the start did not note when it signalled itself";
    std::remove(note.c_str());
    EXPECT_LT(ended - std::chrono::nanoseconds(signalled), std::chrono::seconds(2));
}

TEST(StopWatchDeathTest, AStuckStartEndedAfterTheGraceLeavesNoTrayFolder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!std::getenv(kTrayParentVariable)) {
        std::string parent = testing::TempDir() + "stop_watch_tray_XXXXXX";
        ASSERT_NE(::mkdtemp(parent.data()), nullptr);
        ::setenv(kTrayParentVariable, parent.c_str(), 1);
    }
    const std::filesystem::path parent = std::getenv(kTrayParentVariable);
    EXPECT_EXIT(start(Start::kStuckWithATrayFolder), testing::ExitedWithCode(0), "");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(parent)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{});
    std::filesystem::remove_all(parent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopWatchDeathTest,
    testing::Values(Case{"Stuck", Start::kStuck, 0}, Case{"WaitingWithABound", Start::kWaitingWithABound, kWaitStop},
                    Case{"StuckSignalTakenByALibraryThread", Start::kStuckSignalTakenByALibraryThread, 0},
                    Case{"LoopRunning", Start::kLoopRunning, kLoopStop},
                    Case{"JustBeforeTheLoop", Start::kJustBeforeTheLoop, kLoopStop}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

}  // namespace
