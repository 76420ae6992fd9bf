#pragma once
// Blocks lookups of listed domains, each listed under a category code.
#include <array>
#include <cstdint>
#include <string_view>

namespace tessik_dns::dns_blocklist {

struct Seed {
    std::string_view domain;
    std::uint8_t category = 0;
};

// Sample entries under reserved names, so a seed can never block a real site.
inline constexpr std::array seeds{
    Seed{"malware-site.test", 0},
    Seed{"evildomain.test", 0},
    Seed{"tracking-ads.example", 0},
};

}  // namespace tessik_dns::dns_blocklist
