/*
 * Keeps packets in a ring queue beside a report skeleton keyed by a 64-bit number, whose stream
 * carries 64-bit values into a running sum. Packets, filter and per-address and per-port counters
 * each have their own lock, so a reader who needs two of them in agreement must hold both.
 */
#pragma once
// A bounded buffer of captured packets; capture is off until it is switched on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>
#include <tessik_core/ring_queue.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::packet_capture {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct CapturedPacket {
    std::vector<std::uint8_t> data;
    std::uint64_t captured_at_ns = 0;
    // Separate from data.size(), so the two can differ when only part of a packet is stored.
    std::uint32_t original_length = 0;
    types::FlowKey key;
};

struct CaptureFilter {
    // An absent field differs from a zero one: port 0 is a value, an empty optional is none.
    std::optional<types::IpAddr> address;
    std::optional<std::uint16_t> port;
    std::optional<types::TransportProtocol> protocol;
};

struct CaptureWindowSummary {
    std::uint64_t packets = 0;
    std::uint64_t bytes = 0;
    std::uint64_t dropped = 0;
};

struct PacketCapture : kit::Report<PacketCapture, kit::NoAlerts, std::uint64_t, CapturedPacket, CaptureWindowSummary,
                                   kit::with::Stream<std::uint64_t, std::uint64_t>> {
    static constexpr auto components = kit::components({{"pcap_cache", 32_MiB}, {"pcap_audit", 256_KiB}});
    static constexpr kit::compute::Mean compute{};
    // Unsigned 64-bit addition wraps: 2^64 - 1 plus 2 gives 1.
    static constexpr kit::fold::WrappingSum fold{};

    // The capacity bounds the capture buffer and sizes the cache and the pruning map; the snapshot
    // length is kept as given.
    PacketCapture(std::size_t capacity, std::size_t snapshot_length)
        : Report(kit::ReportParams{.cache_capacity = capacity, .batch_size = 256, .prune_limit = capacity}),
          buffer(capacity),
          buffer_limit(capacity),
          snapshot_length(snapshot_length) {
        // The flag is inherited, so the initializer list cannot name it; it is set here once the
        // base is built.
        enabled = false;
    }

    kit::Locked<tessik_core::RingQueue<CapturedPacket>> buffer;
    // Starts equal to the ring's capacity because both come from the same argument; changing this
    // value alone does not resize the ring.
    std::size_t buffer_limit;
    std::size_t snapshot_length;
    kit::Locked<std::optional<CaptureFilter>> filter;
    kit::Locked<kit::Map<types::IpAddr, std::uint64_t>> packets_by_address;
    kit::Locked<kit::Map<std::uint16_t, std::uint64_t>> packets_by_port;
};

}  // namespace tessik_network::packet_capture
