#include <gtest/gtest.h>

#include <pthread.h>

#include <new>

#include "lib/context.hpp"
#include "lib/run.hpp"

using namespace app_lib;

TEST(StartUp, ContextIsBuiltOnAThreadWithAnEightMiBStack) {
    std::size_t stack = 0;
    bool other_thread = false;
    const pthread_t caller = pthread_self();
    auto context = context_on_large_stack([&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        other_thread = !pthread_equal(caller, pthread_self());
        return generate_context(shell::AssetTable());
    });
    EXPECT_TRUE(other_thread);
    EXPECT_GE(stack, 8u * 1024 * 1024);
    EXPECT_EQ(context.product_name, "Kelvarn");
}

TEST(StartUpDeathTest, AFailingBuilderEndsWithTheContextMessageAndStatus101) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Result = std::expected<shell::AppContext, std::string>;
    EXPECT_EXIT(context_on_large_stack([]() -> Result { return std::unexpected(std::string("bad constant")); }),
                testing::ExitedWithCode(101), "the generated application context failed during its creation: bad constant");
    // An exception escaping the builder is the same failure, not an abort.
    EXPECT_EXIT(context_on_large_stack([]() -> Result { throw std::bad_alloc(); }), testing::ExitedWithCode(101),
                "the generated application context failed during its creation: std::bad_alloc");
}
