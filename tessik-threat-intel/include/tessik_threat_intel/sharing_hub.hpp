/*
 * Declares a small engine that keeps one record per sharing partner, with counts for both
 * directions of exchange.
 */
#pragma once
// Exchanges indicators with sharing partners.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_threat_intel/types.hpp"

namespace tessik_threat_intel::sharing_hub {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SharingPartner {
    std::string name;
    std::uint64_t shared = 0;
    std::uint64_t received = 0;
    std::int64_t last_exchange = 0;  // seconds since the Unix epoch, UTC
    // A new record starts with zero trust, so trust has to be granted explicitly.
    double trust = 0.0;
};

struct SharingHub : kit::SmallEngine<SharingHub, types::ThreatAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"sharing_hub", 2_MiB}});
    // A plain constant here, where the report modules set their cache size inside `ReportParams`.
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<kit::Map<std::string, SharingPartner>> partners;
    kit::Counters<2> counters{};
};

}  // namespace tessik_threat_intel::sharing_hub
