#pragma once
// The fold that the ARP guard and the port-scan detector give their stream of addresses: every
// address counts as an event, and the latest batch's distinct addresses are counted apart.
#include <cstdint>
#include <span>

#include <tessik_core/kit/hash.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::address_folds {

// Three 64-bit fields: addresses over all batches, distinct addresses of the latest batch, and a
// third that no fold writes.
template <typename Tag>
struct AddressWindowSummary {
    std::uint64_t count = 0;
    std::uint64_t distinct = 0;
    std::uint64_t reserved = 0;
    friend bool operator==(const AddressWindowSummary&, const AddressWindowSummary&) = default;
};

struct EventsAndDistinctAddresses {
    template <typename Tag>
    void operator()(AddressWindowSummary<Tag>& acc, std::span<const types::IpAddr> batch) const {
        acc.count += batch.size();  // wraps
        tessik_core::kit::Set<types::IpAddr> seen;
        seen.insert(batch.begin(), batch.end());
        acc.distinct = seen.size();
    }
    friend bool operator==(const EventsAndDistinctAddresses&, const EventsAndDistinctAddresses&) = default;
};

}  // namespace tessik_network::address_folds
