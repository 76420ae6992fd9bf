/*
 * Folds a batch of flow records into running window statistics: flow, byte, packet, protocol and
 * port totals accumulate, while distinct counts and top sources are rebuilt from each batch.
 */
#include "tessik_network/flow_monitor.hpp"

#include <algorithm>

namespace tessik_network::flow_monitor {

void FlowWindow::operator()(FlowWindowStats& acc, std::span<const types::FlowRecord> batch) const {
    tessik_core::kit::Set<types::IpAddr> sources;
    tessik_core::kit::Set<types::IpAddr> destinations;
    tessik_core::kit::Map<types::IpAddr, std::uint64_t> bytes_by_source;
    for (const types::FlowRecord& r : batch) {
        acc.flows += 1;
        acc.bytes += r.bytes_out + r.bytes_in;
        acc.packets += r.packets_out + r.packets_in;
        sources.insert(r.src);
        destinations.insert(r.dst);
        acc.flows_by_protocol[types::ip_protocol_number(r.protocol)] += 1;
        acc.flows_by_port[r.dst_port] += 1;
        bytes_by_source[r.src] += r.bytes_out + r.bytes_in;
    }
    // Assigned, not added, so an empty batch sets both to 0.
    acc.distinct_sources = sources.size();
    acc.distinct_destinations = destinations.size();

    std::vector<std::pair<types::IpAddr, std::uint64_t>> top(bytes_by_source.begin(), bytes_by_source.end());
    auto larger_first = [](const auto& a, const auto& b) {
        // Ties go to the smaller address, so the result doesn't depend on map iteration order.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    };
    // partial_sort needs its middle inside the range: 3 sources give a keep of 3.
    const std::size_t keep = std::min(top.size(), kTopSources);
    std::partial_sort(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(keep), top.end(), larger_first);
    top.resize(keep);
    acc.top_sources = std::move(top);
}

}  // namespace tessik_network::flow_monitor
