/*
 * Maps IP addresses to hardware addresses in a window base and runs a stream of addresses beside
 * it, whose summary counts events and distinct addresses. Change counts, trusted hardware
 * addresses and spoof findings sit in their own locked members.
 */
#pragma once
// Keeps address-to-hardware-address bindings to catch ARP spoofing.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/address_folds.hpp"
#include "tessik_network/types.hpp"

namespace tessik_network::arp_guard {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

using ArpWindowSummary = address_folds::AddressWindowSummary<struct Arp>;

struct ArpSpoofAlert {
    types::IpAddr address;
    types::MacAddr expected;
    types::MacAddr seen;
    std::string details;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
};

struct ArpGuard : kit::Window<ArpGuard, kit::NoAlerts, types::IpAddr, types::MacAddr, ArpWindowSummary,
                              kit::with::Stream<types::IpAddr, ArpWindowSummary>> {
    static constexpr auto components = kit::components({{"arp_cache", 2_MiB}, {"arp_audit", 128_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 10'000, .prune_limit = 10'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    // The count grows over all batches while distinct is replaced: batches {a, a, b} and {a} leave
    // 4 and 1.
    static constexpr address_folds::EventsAndDistinctAddresses fold{};

    // An ordinary member, unlike the constants above, so each guard can carry its own lifetime.
    std::chrono::seconds binding_lifetime = 1h;
    kit::Locked<kit::Map<types::IpAddr, std::uint64_t>> changes_by_address;
    kit::Locked<kit::Set<types::MacAddr>> trusted_macs;
    kit::Locked<std::vector<ArpSpoofAlert>> spoof_alerts;
};

}  // namespace tessik_network::arp_guard
