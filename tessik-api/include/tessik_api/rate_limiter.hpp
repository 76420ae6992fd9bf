#pragma once
// Limits API requests per client.
#include <chrono>
#include <cstdint>
#include <string>

#include "tessik_api/api_window.hpp"
#include "tessik_api/types.hpp"

namespace tessik_api::rate_limiter {
namespace kit = tessik_core::kit;

struct ClientWindow {
    std::uint64_t requests = 0;
    std::uint64_t window_start = 0;
    std::uint64_t throttled = 0;
};

struct RlWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t throttled = 0;
};

// Counts more clients, for two hours.
struct RateLimiter : api_window::ApiWindow<RateLimiter, RlWindowSummary> {
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 100'000, .max_age = std::chrono::seconds(7'200)};

    // Requests a client may make per window; kept as given.
    explicit RateLimiter(std::uint64_t max_requests) : max_requests(max_requests) {}

    kit::Locked<kit::Map<std::string, ClientWindow>> clients;
    std::uint64_t max_requests;
};

}  // namespace tessik_api::rate_limiter
