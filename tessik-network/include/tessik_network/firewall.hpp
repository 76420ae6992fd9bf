#pragma once
// Keeps tracked connections by 4-tuple, the firewall's rule list and a per-connection aggregate of
// the flow records it is given.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"

namespace tessik_network::firewall {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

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

struct FirewallReport {
    std::uint64_t connections = 0;
    std::uint64_t allowed = 0;
    std::uint64_t denied = 0;
    std::uint64_t bytes = 0;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
};

struct Firewall : kit::Report<Firewall, kit::NoAlerts, types::FlowKey, types::TrackedConnection, FirewallReport,
                              kit::with::Stream<types::FlowRecord, ConnAccums>> {
    static constexpr auto components = kit::components({{"firewall_cache", 8_MiB}, {"firewall_audit", 512_KiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 100'000, .batch_size = 256, .prune_limit = 10'000, .max_age = 300s};
    static constexpr kit::compute::PercentBelow compute{.t = 0.5};
    static constexpr PerConnectionAggregate fold{};

    kit::Locked<std::vector<types::FirewallRule>> rules;
    kit::Locked<kit::Map<std::uint32_t, std::string>> rule_notes;  // rule id -> why it was added
    kit::Locked<kit::Map<types::IpAddr, std::uint64_t>> denied_by_source;
    kit::Locked<kit::Map<std::uint16_t, std::uint64_t>> denied_by_port;
    kit::Locked<std::vector<types::Alert>> alert_list;
    kit::Counters<4> counters{};
    std::uint64_t next_rule_id = 1;
};

}  // namespace tessik_network::firewall
