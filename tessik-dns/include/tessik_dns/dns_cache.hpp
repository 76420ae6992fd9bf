/*
 * Pairs a small engine's text cache, sized at run time, with a separate locked table of answer
 * records and two counters.
 */
#pragma once
// The resolver's answer cache. Held by the backend; it raises no alerts.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

namespace tessik_dns::dns_cache {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct CachedAnswer {
    std::string record_type;
    std::vector<std::string> answers;
    std::uint64_t ttl = 0;
    std::uint64_t stored_at = 0;
    std::uint64_t expires_at = 0;
    std::uint64_t hits = 0;
    std::uint64_t size = 0;
};

struct DnsCache : kit::SmallEngine<DnsCache, kit::NoAlerts, std::string, std::string> {
    static constexpr auto components = kit::components({{"dns_cache", 8_MiB}});

    // Inside the parentheses `capacity` is the parameter, not the member. The base is built first,
    // so it could not read the member, which has no value yet.
    explicit DnsCache(std::uint64_t capacity) : DnsCache::SmallEngine(capacity), capacity(capacity) {}

    kit::Locked<kit::Map<std::string, CachedAnswer>> entries;
    std::uint64_t capacity;
    kit::Counters<2> counters{};
};

}  // namespace tessik_dns::dns_cache
