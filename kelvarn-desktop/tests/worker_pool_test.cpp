#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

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

// Beyond its bound the pool queues instead of starting threads; the queued tasks run, in order, as
// workers come free.
TEST(WorkerPool, NeverRunsMoreWorkersThanItsBound) {
    static WorkerPool pool(2);
    std::mutex lock;
    std::condition_variable changed;
    int running = 0, most = 0;
    std::vector<int> order;
    std::promise<void> release;
    auto released = release.get_future().share();
    for (int i = 0; i < 5; ++i) {
        pool.spawn([&, i, released] {
            {
                std::lock_guard guard(lock);
                most = std::max(most, ++running);
                order.push_back(i);
            }
            changed.notify_all();
            released.wait();
            std::lock_guard guard(lock);
            --running;
            changed.notify_all();
        });
    }
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return running == 2; }));
    guard.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // room for any extra worker to show
    guard.lock();
    EXPECT_EQ(running, 2);
    guard.unlock();
    release.set_value();
    guard.lock();
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return order.size() == 5 && running == 0; }));
    EXPECT_EQ(most, 2);
    EXPECT_EQ(std::vector<int>(order.begin() + 2, order.end()), (std::vector<int>{2, 3, 4}));
}
