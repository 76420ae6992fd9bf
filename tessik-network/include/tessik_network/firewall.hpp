#pragma once
// Keeps tracked connections by 4-tuple, the firewall's rule list and a per-connection aggregate of
// the flow records it is given.
#include <cstdint>
#include <span>

#include <tessik_core/kit/hash.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::firewall {

struct ConnAccum {
    std::uint64_t bytes_out = 0;
    std::uint64_t bytes_in = 0;
    std::uint64_t packets = 0;    // both directions
    std::uint64_t last_seen = 0;  // of the latest record, not the largest
    friend bool operator==(const ConnAccum&, const ConnAccum&) = default;
};

using ConnAccums = tessik_core::kit::Map<types::FlowKey, ConnAccum>;

// Adds each record into its 4-tuple's aggregate; swapped directions are separate connections.
struct PerConnectionAggregate {
    void operator()(ConnAccums& acc, std::span<const types::FlowRecord> batch) const {
        for (const types::FlowRecord& r : batch) {
            ConnAccum& a = acc[types::flow_key(r)];
            a.bytes_out += r.bytes_out;  // unsigned: wraps
            a.bytes_in += r.bytes_in;
            a.packets += r.packets_out + r.packets_in;
            a.last_seen = r.last_seen;
        }
    }
    friend bool operator==(const PerConnectionAggregate&, const PerConnectionAggregate&) = default;
};

}  // namespace tessik_network::firewall
