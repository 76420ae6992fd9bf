#pragma once
// A reader-writer lock in one 32-bit word, for the holders of the modules: std::shared_mutex takes 56
// bytes, and the modules hold thousands of locks, built and first touched at start-up. Uncontended,
// each operation is one atomic instruction; a thread that must wait sleeps on the word.
//
// Like std::shared_mutex here, it prefers readers: a reader gets in whenever no writer holds the lock,
// so a thread may take it shared again while a writer waits. It meets the standard's SharedMutex
// requirements, so std::shared_lock and std::unique_lock take it.
#include <atomic>
#include <cstdint>

namespace tessik_core {

class SharedMutex {
public:
    SharedMutex() = default;
    SharedMutex(const SharedMutex&) = delete;
    SharedMutex& operator=(const SharedMutex&) = delete;

    void lock() {
        std::uint32_t s = state_.load(std::memory_order_relaxed);
        for (;;) {
            if ((s & (kWriter | kReaders)) == 0) {
                // The sleepers' mark stays, so that the unlock wakes them.
                if (state_.compare_exchange_weak(s, s | kWriter, std::memory_order_acquire, std::memory_order_relaxed)) {
                    return;
                }
            } else {
                sleep(s);
            }
        }
    }
    bool try_lock() {
        std::uint32_t s = state_.load(std::memory_order_relaxed);
        while ((s & (kWriter | kReaders)) == 0) {
            if (state_.compare_exchange_weak(s, s | kWriter, std::memory_order_acquire, std::memory_order_relaxed)) {
                return true;
            }
        }
        return false;
    }
    void unlock() {
        if (state_.exchange(0, std::memory_order_release) & kSleepers) state_.notify_all();
    }

    void lock_shared() {
        std::uint32_t s = state_.load(std::memory_order_relaxed);
        for (;;) {
            if ((s & kWriter) == 0) {
                if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
                    return;
                }
            } else {
                sleep(s);
            }
        }
    }
    bool try_lock_shared() {
        std::uint32_t s = state_.load(std::memory_order_relaxed);
        while ((s & kWriter) == 0) {
            if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
                return true;
            }
        }
        return false;
    }
    void unlock_shared() {
        // Only writers wait for readers, and only the last reader out can let one in.
        const std::uint32_t before = state_.fetch_sub(1, std::memory_order_release);
        if ((before & kReaders) == 1 && (before & kSleepers)) {
            state_.fetch_and(~kSleepers, std::memory_order_relaxed);
            state_.notify_all();
        }
    }

private:
    static constexpr std::uint32_t kWriter = std::uint32_t{1} << 31;
    static constexpr std::uint32_t kSleepers = std::uint32_t{1} << 30;  // someone sleeps on the word
    static constexpr std::uint32_t kReaders = kSleepers - 1;

    // Marks the word, then sleeps while it stays as seen; `s` comes back as the word's new value.
    // Whoever releases the lock next finds the mark and wakes every sleeper.
    void sleep(std::uint32_t& s) {
        if ((s & kSleepers) == 0 &&
            !state_.compare_exchange_weak(s, s | kSleepers, std::memory_order_relaxed, std::memory_order_relaxed)) {
            return;  // the word changed: look again
        }
        state_.wait(s | kSleepers, std::memory_order_relaxed);
        s = state_.load(std::memory_order_relaxed);
    }

    std::atomic<std::uint32_t> state_{0};
};

}  // namespace tessik_core
