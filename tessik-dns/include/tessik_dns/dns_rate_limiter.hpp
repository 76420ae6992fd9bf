/*
 * Keeps a locked table of client windows beside the report skeleton shared with the DoH proxy,
 * which supplies the score, the smoothing and the counters.
 */
#pragma once
// Limits how many lookups one client makes in a window.
#include <cstdint>
#include <string>

#include "tessik_dns/share_report.hpp"

namespace tessik_dns::dns_rate_limiter {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ClientWindow {
    std::uint64_t window_start = 0;
    std::uint64_t queries = 0;
    std::uint64_t refused = 0;
};

struct RateLimitReport {
    std::uint64_t clients = 0;
    std::uint64_t limited = 0;
    double limited_share = 0.0;
    std::int64_t generated_at = 0;
};

struct DnsRateLimiter : share_report::ShareReport<DnsRateLimiter, std::uint64_t, RateLimitReport> {
    static constexpr auto components = kit::components({{"dns_rl_cache", 2_MiB}, {"dns_rl_audit", 512_KiB}});
    // Names the cache capacity alone; the other report parameters keep their defaults.
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};

    // Both arguments have the same type, so swapping them still compiles: (100, 60) means 100
    // queries in a window of 60 seconds.
    DnsRateLimiter(std::uint64_t queries_per_window, std::uint64_t window_seconds)
        : queries_per_window(queries_per_window), window_seconds(window_seconds) {}

    kit::Locked<kit::Map<std::string, ClientWindow>> clients;
    std::uint64_t queries_per_window;
    std::uint64_t window_seconds;
};

}  // namespace tessik_dns::dns_rate_limiter
