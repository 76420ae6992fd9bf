#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "shell/worker_pool.hpp"

using app_lib::shell::WorkerPool;

// A task that waits never holds up another: the second task is what releases the first.
TEST(WorkerPool, TasksRunConcurrently) {
    static WorkerPool pool;  // workers outlive the test
    for (int round = 0; round < 3; ++round) {
        std::promise<void> release;
        std::promise<int> first_done;
        auto released = release.get_future().share();
        pool.spawn([&, released] {
            bool ok = released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
            first_done.set_value(ok ? 1 : 0);
        });
        pool.spawn([&] { release.set_value(); });
        EXPECT_EQ(first_done.get_future().get(), 1) << "round " << round;
    }
}
