/*
 * Combines a report engine with a locked set of sinkholed names, a locked list of hits and the
 * address given at construction. The set and the list have separate locks, so reading one after
 * the other does not give a single consistent snapshot.
 */
#pragma once
// Answers blocked names with a sinkhole address and records who asked.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_dns/types.hpp"

namespace tessik_dns::dns_sinkhole {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SinkholeHit {
    std::string domain;
    std::string client;
    std::int64_t timestamp = 0;
};

struct SinkholeReport {
    std::uint64_t hits = 0;
    std::uint64_t domains = 0;
    std::uint64_t clients = 0;
    std::int64_t generated_at = 0;
};

struct DnsSinkhole : kit::Report<DnsSinkhole, types::DnsAlert, std::string, bool, SinkholeReport> {
    static constexpr auto components = kit::components({{"dns_sh_cache", 4_MiB}, {"dns_sh_audit", 512_KiB}});
    // The prune limit is left at its default, which the engine tests expect to be 10,000, not the
    // cache's 100,000.
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    static constexpr kit::compute::Sum compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // The address is stored as text, without being parsed here.
    explicit DnsSinkhole(std::string address) : sinkhole_address(std::move(address)) {}

    kit::Locked<kit::Set<std::string>> sinkholed;
    std::string sinkhole_address;
    kit::Locked<std::vector<SinkholeHit>> hits;
    kit::Counters<1> counters{};
};

}  // namespace tessik_dns::dns_sinkhole
