#pragma once
// Limits API requests per client.
#include <cstdint>

#include "tessik_api/types.hpp"

namespace tessik_api::rate_limiter {

struct ClientWindow {
    std::uint64_t requests = 0;
    std::uint64_t window_start = 0;
    std::uint64_t throttled = 0;
};

struct RlWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t throttled = 0;
};

}  // namespace tessik_api::rate_limiter
