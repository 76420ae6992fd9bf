#pragma once
// Follows how domains are spoken of on dark-web markets and forums.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_darkweb/types.hpp"

namespace tessik_darkweb::domain_reputation {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DomainRecord {
    std::string category;
    double score = 0.0;
    std::uint64_t mentions = 0;
    std::int64_t last_seen = 0;  // seconds since the Unix epoch, UTC
};

struct DomainReputationMonitor : kit::SmallEngine<DomainReputationMonitor, types::DarkwebAlert, std::string, double> {
    static constexpr auto components = kit::components({{"domain_reputation", 4_MiB}});
    static constexpr std::size_t cache_capacity = 50'000;
    kit::Locked<kit::Map<std::string, DomainRecord>> domains;
    kit::Counters<2> counters{};
};

}  // namespace tessik_darkweb::domain_reputation
