#pragma once
// Blocks lookups of listed domains, each listed under a category code.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_dns/types.hpp"

namespace tessik_dns::dns_blocklist {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct ListEntry {
    std::string source;
    std::string reason;
    std::uint64_t added_at = 0;
    std::uint64_t expires_at = 0;
    std::uint64_t hits = 0;
    std::uint64_t last_hit = 0;
    std::uint64_t list_version = 0;
};

struct DnsBlocklist : kit::SmallEngine<DnsBlocklist, types::DnsAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"dns_blocklist", 16_MiB}});
    static constexpr std::size_t cache_capacity = 500'000;

    DnsBlocklist();  // adds the seeds

    kit::Locked<kit::Map<std::string, std::uint8_t>> blocked;  // domain -> category code
    kit::Locked<kit::Map<std::string, kit::Set<std::string>>> list_members;
    kit::Locked<kit::Map<std::string, ListEntry>> entries;
    kit::Dedup<std::string, kit::Blob> dedup;  // raw answers by name
    std::uint64_t alert_limit = 5'000;
};

}  // namespace tessik_dns::dns_blocklist
