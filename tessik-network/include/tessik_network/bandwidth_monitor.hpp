/*
 * Combines a per-address report base with a stream that sums byte figures, and keeps samples and
 * totals by address and by port in separate locked members. The link capacity is fixed by the
 * caller at construction.
 */
#pragma once
// A byte total per address against the link's capacity.
#include <cstdint>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::bandwidth_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct BandwidthWindow {
    std::uint64_t bytes = 0;
    std::uint64_t peak_bps = 0;
    std::int64_t start = 0;  // seconds since the Unix epoch, UTC
    std::int64_t end = 0;
};

struct BandwidthMonitor : kit::Report<BandwidthMonitor, kit::NoAlerts, types::IpAddr, std::uint64_t, BandwidthWindow,
                                      kit::with::Stream<std::uint64_t, std::uint64_t>> {
    static constexpr auto components = kit::components({{"bw_cache", 4_MiB}, {"bw_audit", 128_KiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 50'000, .level_capacity = 10, .batch_size = 256, .prune_limit = 50'000};
    static constexpr kit::compute::Mean compute{};
    // Unsigned 64-bit addition, so a total past the maximum carries on from 0: the maximum plus 2
    // gives 1.
    static constexpr kit::fold::WrappingSum fold{};

    // With no default constructor, a capacity must be given, and it is stored unchecked, zero
    // included. explicit keeps a bare integer from turning into a monitor.
    explicit BandwidthMonitor(std::uint64_t link_capacity) : link_capacity(link_capacity) {}

    std::uint64_t link_capacity;
    kit::Locked<std::vector<std::uint64_t>> samples;
    std::uint64_t bytes_in = 0;
    std::uint64_t bytes_out = 0;
    std::uint64_t peak_bps = 0;
    std::uint64_t current_bps = 0;
    kit::Locked<kit::Map<types::IpAddr, std::uint64_t>> bytes_by_address;
    kit::Locked<kit::Map<std::uint16_t, std::uint64_t>> bytes_by_port;
};

}  // namespace tessik_network::bandwidth_monitor
