#pragma once
// The one reading of the wall clock the engines and the backend take: whole seconds since the Unix
// epoch, UTC.
#include <chrono>
#include <cstdint>

namespace tessik_core {

inline std::int64_t utc_now_secs() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace tessik_core
