/*
 * Holds a locked list of upstream resolvers, filled at construction from a constant table, on top
 * of the report skeleton shared with the rate limiter.
 */
#pragma once
// Sends lookups over HTTPS to public resolvers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_dns/share_report.hpp"

namespace tessik_dns::doh_proxy {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DohUpstream {
    std::string url;
    std::string name;
    std::uint8_t enabled = 1;
    std::uint8_t priority = 0;  // 1 is tried first

    // Compares all four fields, so two entries for the same URL with different priorities are
    // unequal.
    friend bool operator==(const DohUpstream&, const DohUpstream&) = default;
};

// The constant form of an upstream: its views point at string literals, while `DohUpstream` owns
// its text and can be changed at run time.
struct UpstreamRow {
    std::string_view url;
    std::string_view name;
    std::uint8_t enabled;
    std::uint8_t priority;
};

// Rows stand in priority order, and the tests expect the loaded list to keep that order.
inline constexpr std::array upstream_rows{
    UpstreamRow{"https://cloudflare-dns.com/dns-query", "Cloudflare", 1, 1},
    UpstreamRow{"https://dns.google/dns-query", "Google", 1, 2},
};

struct DohReport {
    std::uint64_t queries = 0;
    std::uint64_t failures = 0;
    double failure_share = 0.0;
    std::int64_t generated_at = 0;
};

struct DohProxy : share_report::ShareReport<DohProxy, std::uint8_t, DohReport> {
    static constexpr auto components = kit::components({{"doh_cache", 1_MiB}, {"doh_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};

    explicit DohProxy(bool fallback_to_plain);  // loads the upstreams

    kit::Locked<std::vector<DohUpstream>> upstreams;
    bool fallback_to_plain;
};

}  // namespace tessik_dns::doh_proxy
