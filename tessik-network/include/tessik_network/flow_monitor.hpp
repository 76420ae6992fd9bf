#pragma once
// Flow statistics per window: flows, bytes and packets over all batches, by protocol and
// destination port, and the latest batch's distinct addresses and top sources by bytes.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <tessik_core/kit/hash.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::flow_monitor {

struct FlowWindowStats {
    std::vector<std::pair<types::IpAddr, std::uint64_t>> top_sources;  // latest batch, at most 10
    tessik_core::kit::Map<std::uint8_t, std::uint64_t> flows_by_protocol;
    tessik_core::kit::Map<std::uint16_t, std::uint64_t> flows_by_port;
    std::uint64_t flows = 0;
    std::uint64_t bytes = 0;
    std::uint64_t packets = 0;
    std::uint64_t distinct_sources = 0;
    std::uint64_t distinct_destinations = 0;
    friend bool operator==(const FlowWindowStats&, const FlowWindowStats&) = default;
};

inline constexpr std::size_t kTopSources = 10;

// Sources with equal bytes are ordered by address (family, then bytes), so the list never depends
// on a map's iteration order.
struct FlowWindow {
    void operator()(FlowWindowStats& acc, std::span<const types::FlowRecord> batch) const;
    friend bool operator==(const FlowWindow&, const FlowWindow&) = default;
};

}  // namespace tessik_network::flow_monitor
