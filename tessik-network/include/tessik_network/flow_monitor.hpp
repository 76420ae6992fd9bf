#pragma once
// Flow statistics per window: flows, bytes and packets over all batches, by protocol and
// destination port, and the latest batch's distinct addresses and top sources by bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <tessik_core/kit/hash.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::flow_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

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

struct FlowMonitor : kit::Window<FlowMonitor, kit::NoAlerts, types::FlowKey, types::FlowRecord, FlowWindowStats,
                                 kit::with::Stream<types::FlowRecord, FlowWindowStats>, kit::with::NoComputation> {
    static constexpr auto components = kit::components({{"flow_cache", 12_MiB}, {"flow_audit", 256_KiB}});
    static constexpr FlowWindow fold{};

    // The buffer size is both the stream's batch size and the room its buffer reserves.
    explicit FlowMonitor(std::size_t buffer_size)
        : Window(kit::WindowParams{.cache_capacity = 50'000,
                                   .levels = 8,
                                   .level_capacity = 16,
                                   .batch_size = buffer_size,
                                   .prune_limit = 100'000,
                                   .max_age = 600s,
                                   .codec = kit::CodecSize{256, 16}}) {}
};

}  // namespace tessik_network::flow_monitor
