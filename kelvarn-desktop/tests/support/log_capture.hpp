/*
 * The constructor installs a callback that appends to this object's list under a lock, and the
 * destructor uninstalls it, since the callback holds a pointer to the object.
 */
#pragma once
// Collects the log records issued while it lives, as "LEVEL target: message".
#include <mutex>
#include <string>
#include <vector>

#include "common/log.hpp"

namespace kelvarn_test {

class LogCapture {
public:
    LogCapture() {
        app_lib::log::install(
            [this](app_lib::log::Level level, std::string_view target, std::string_view message) {
                // Indexed by the level's numeric value, so the order must follow the enum's.
                static constexpr const char* kNames[] = {"", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
                std::lock_guard guard(lock_);
                lines_.push_back(std::string(kNames[static_cast<int>(level)]) + " " + std::string(target) + ": " +
                                 std::string(message));
            },
            app_lib::log::Level::Info);
    }
    ~LogCapture() { app_lib::log::uninstall(); }

    std::vector<std::string> lines() const {
        // The copy is made under the lock, as a record may arrive from another thread.
        std::lock_guard guard(lock_);
        return lines_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace kelvarn_test
