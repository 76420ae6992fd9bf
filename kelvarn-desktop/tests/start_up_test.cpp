/*
 * Covers building the application context on a thread of its own and the fatal ends of start-up,
 * which exit with status 101 and a message on standard error. The fatal cases are death tests: the
 * statement runs in a child process, and the parent checks its status and output, so log state
 * changed there does not reach other tests.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <new>

#include "lib/context.hpp"
#include "common/log.hpp"
#include "lib/run.hpp"

using namespace app_lib;

TEST(StartUp, ContextIsBuiltOnAThreadWithAnEightMiBStack) {
    std::size_t stack = 0;
    bool other_thread = false;
    const pthread_t caller = pthread_self();
    // The builder fills these locals by reference from the other thread; they are read after the
    // call has handed back the finished context.
    auto context = context_on_large_stack([&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        other_thread = !pthread_equal(caller, pthread_self());
        return generate_context(shell::AssetTable());
    });
    EXPECT_TRUE(other_thread);
    // At least 8388608 bytes; the system may grant more than was asked for.
    EXPECT_GE(stack, 8u * 1024 * 1024);
    EXPECT_EQ(context.product_name, "Kelvarn");
}

TEST(StartUpDeathTest, AFailingBuilderEndsWithTheContextMessageAndStatus101) {
    // This style starts the test binary afresh for the child instead of carrying on from a fork,
    // which suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Result = std::expected<shell::AppContext, std::string>;
    EXPECT_EXIT(context_on_large_stack([]() -> Result { return std::unexpected(std::string("bad constant")); }),
                testing::ExitedWithCode(101), "the generated application context failed during its creation: bad constant");
    // An exception escaping the builder is the same failure, not an abort.
    EXPECT_EXIT(context_on_large_stack([]() -> Result { throw std::bad_alloc(); }), testing::ExitedWithCode(101),
                "the generated application context failed during its creation: std::bad_alloc");
}

// Warnings held for a log that never started are not lost with the process: the fatal end puts them
// on standard error before its own message.
TEST(StartUpDeathTest, AFatalEndBeforeTheLogStartsShowsWhatWasHeld) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One named warning and kMaxHeld fillers make 65 messages for 64 places: the named one and 63
    // fillers are kept, and the last filler is counted as dropped. The anchors at both ends of the
    // pattern allow no other output.
    EXPECT_EXIT(
        {
            log::hold_until_installed();
            log::warn("app_lib::auth", "Not reading {}: {}", "/x/session.json", "a link");
            for (std::size_t i = 0; i < log::kMaxHeld; ++i) log::warn("t", "filler");
            fatal("error while running the application: cannot create log directory /x");
        },
        testing::ExitedWithCode(101),
        "^\\[[0-9-]+\\]\\[[0-9:]+\\]\\[app_lib::auth\\]\\[WARN\\] Not reading /x/session\\.json: a link\n"
        "([^\n]*\n){63}"
        "\\[[0-9-]+\\]\\[[0-9:]+\\]\\[app_lib::log\\]\\[WARN\\] 1 more start-up warning or error was dropped: "
        "only the first 64 are kept until the log starts\n"
        "error while running the application: cannot create log directory /x\n$");
}
