#pragma once
// A value behind its own reader-writer lock. Built in place and never moved, like the module that
// holds it.
#include <concepts>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "tessik_core/shared_mutex.hpp"
#include "tessik_core/start_up.hpp"

namespace tessik_core::kit {

template <typename T>
class Locked {
public:
    template <typename... Args>
        requires std::constructible_from<T, Args...>
    TESSIK_START_UP explicit Locked(Args&&... args) : value_(std::forward<Args>(args)...) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    // Runs `f` on the value under the shared lock and returns what it returns.
    template <typename F>
    decltype(auto) read(F&& f) const {
        std::shared_lock guard(lock_);
        return std::forward<F>(f)(value_);
    }
    // Runs `f` on the value under the exclusive lock.
    template <typename F>
    decltype(auto) write(F&& f) {
        std::unique_lock guard(lock_);
        return std::forward<F>(f)(value_);
    }
    // A copy taken under the shared lock.
    T copy() const {
        std::shared_lock guard(lock_);
        return value_;
    }

private:
    mutable SharedMutex lock_;
    T value_;
};

}  // namespace tessik_core::kit

namespace tessik_core {
using kit::Locked;
}
