#pragma once
// Canary host names that nobody should ever resolve: a lookup betrays whoever found them.
#include <cstdint>
#include <string>

#include "tessik_deception/decoy_engine.hpp"

namespace tessik_deception::dns_canary {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Canary {
    std::string hostname;
    std::string token;
    std::string planted_in;
    std::string last_resolver;
    std::int64_t planted_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t lookups = 0;
};

struct DnsCanary : decoy_engine::DecoyEngine<DnsCanary, bool> {
    static constexpr auto components = kit::components({{"dns_canary", 2_MiB}});
    kit::Locked<kit::Map<std::string, Canary>> canaries;
};

}  // namespace tessik_deception::dns_canary
