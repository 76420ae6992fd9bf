#include "tessik_core/shared_mutex.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

namespace {

using tessik_core::SharedMutex;

// Writers move two numbers together; a reader that ever sees them apart saw a half-made write.
TEST(SharedMutex, WritersExcludeEveryoneAndReadersSeeWholeWrites) {
    SharedMutex m;
    std::uint64_t a = 0, b = 0;
    std::atomic<bool> torn = false;
    constexpr int kWriters = 4, kReaders = 4, kRounds = 20'000;
    {
        std::vector<std::jthread> threads;
        for (int w = 0; w < kWriters; ++w) {
            threads.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i) {
                    std::unique_lock guard(m);
                    ++a;
                    ++b;
                }
            });
        }
        for (int r = 0; r < kReaders; ++r) {
            threads.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i) {
                    std::shared_lock guard(m);
                    if (a != b) torn = true;
                }
            });
        }
    }
    EXPECT_FALSE(torn);
    EXPECT_EQ(a, std::uint64_t{kWriters} * kRounds);
    EXPECT_EQ(b, a);
}

TEST(SharedMutex, TryLockAnswersWhoHoldsIt) {
    SharedMutex m;
    m.lock_shared();
    EXPECT_TRUE(m.try_lock_shared());  // readers share
    EXPECT_FALSE(m.try_lock());
    m.unlock_shared();
    EXPECT_FALSE(m.try_lock());  // one reader is still in
    m.unlock_shared();
    ASSERT_TRUE(m.try_lock());
    EXPECT_FALSE(m.try_lock());
    EXPECT_FALSE(m.try_lock_shared());
    m.unlock();
    EXPECT_TRUE(m.try_lock_shared());
    m.unlock_shared();
}

// Two readers inside at once: each waits inside for the other, which only a shared lock allows.
TEST(SharedMutex, ReadersHoldItTogether) {
    SharedMutex m;
    std::latch both_inside(2);
    auto reader = [&] {
        std::shared_lock guard(m);
        both_inside.arrive_and_wait();
    };
    std::jthread first(reader), second(reader);
}

// Readers are preferred: a thread that holds it shared takes it shared again while a writer waits,
// and the writer gets in once both are released.
TEST(SharedMutex, SharedAgainWhileAWriterWaits) {
    SharedMutex m;
    m.lock_shared();
    std::atomic<bool> writer_in = false;
    std::latch writer_started(1);
    std::jthread writer([&] {
        writer_started.count_down();
        std::unique_lock guard(m);
        writer_in = true;
    });
    writer_started.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the writer go to sleep on the lock
    m.lock_shared();
    EXPECT_FALSE(writer_in);
    m.unlock_shared();
    m.unlock_shared();
    writer.join();
    EXPECT_TRUE(writer_in);
}

// Writers queued behind writers and readers behind a writer are all woken in the end.
TEST(SharedMutex, EverySleeperIsWoken) {
    SharedMutex m;
    m.lock();
    std::atomic<int> done = 0;
    std::latch started(8);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] {
                started.count_down();
                if (i % 2 == 0) {
                    std::unique_lock guard(m);
                } else {
                    std::shared_lock guard(m);
                }
                ++done;
            });
        }
        started.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(done, 0);
        m.unlock();
    }
    EXPECT_EQ(done, 8);
}

}  // namespace
