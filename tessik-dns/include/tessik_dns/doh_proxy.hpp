#pragma once
// Sends lookups over HTTPS to public resolvers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessik_dns::doh_proxy {

struct DohUpstream {
    std::string url;
    std::string name;
    std::uint8_t enabled = 1;
    std::uint8_t priority = 0;  // 1 is tried first

    friend bool operator==(const DohUpstream&, const DohUpstream&) = default;
};

struct UpstreamRow {
    std::string_view url;
    std::string_view name;
    std::uint8_t enabled;
    std::uint8_t priority;
};

inline constexpr std::array upstream_rows{
    UpstreamRow{"https://cloudflare-dns.com/dns-query", "Cloudflare", 1, 1},
    UpstreamRow{"https://dns.google/dns-query", "Google", 1, 2},
};

}  // namespace tessik_dns::doh_proxy
