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
// workers come free. Workers are freed one at a time, so which queued task starts next is decided by
// the queue alone, not by which of two freed workers reaches a lock first.
TEST(WorkerPool, NeverRunsMoreWorkersThanItsBound) {
    static WorkerPool pool(2);
    constexpr int kTasks = 5;
    std::mutex lock;
    std::condition_variable changed;
    int running = 0, most = 0;
    std::vector<int> order;
    std::vector<std::promise<void>> release(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        pool.spawn([&, i, released = release[i].get_future().share()] {
            {
                std::lock_guard guard(lock);
                most = std::max(most, ++running);
                order.push_back(i);
            }
            changed.notify_all();
            released.wait();
            // Nothing of the test is touched once the lock is let go: the test may have ended.
            std::lock_guard guard(lock);
            --running;
            changed.notify_all();
        });
    }
    std::unique_lock guard(lock);
    const auto until = [&](auto done) { return changed.wait_for(guard, std::chrono::seconds(20), done); };
    ASSERT_TRUE(until([&] { return running == 2; }));
    guard.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // room for any extra worker to show
    guard.lock();
    EXPECT_EQ(running, 2);
    ASSERT_EQ(order.size(), 2u);
    for (std::size_t started = 2; started < kTasks; ++started) {
        release[order[started - 2]].set_value();
        ASSERT_TRUE(until([&] { return order.size() == started + 1 && running == 2; })) << "task " << started;
    }
    release[order[kTasks - 2]].set_value();
    release[order[kTasks - 1]].set_value();
    ASSERT_TRUE(until([&] { return running == 0; }));
    EXPECT_EQ(most, 2);
    EXPECT_EQ(std::vector<int>(order.begin() + 2, order.end()), (std::vector<int>{2, 3, 4}));
}
