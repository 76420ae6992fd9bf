// The fourteen skeleton modules as built: the compute function and fold each is given and the values
// each keeps, their built-in tables, and modules built with a capacity of 0. Their holders' sizes and
// their computes and folds over their cases are checked in the network domain test.
#include "tessik_network/arp_guard.hpp"
#include "tessik_network/bandwidth_monitor.hpp"
#include "tessik_network/cert_validator.hpp"
#include "tessik_network/connection_tracker.hpp"
#include "tessik_network/firewall.hpp"
#include "tessik_network/flow_monitor.hpp"
#include "tessik_network/geo_fence.hpp"
#include "tessik_network/net_anomaly.hpp"
#include "tessik_network/packet_capture.hpp"
#include "tessik_network/port_scanner_detect.hpp"
#include "tessik_network/protocol_analyzer.hpp"
#include "tessik_network/rate_limiter.hpp"
#include "tessik_network/traffic_shaper.hpp"
#include "tessik_network/vpn_monitor.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace net = tessik_network;
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;
using tessik_core::tiered_cache::Tier;

// The compute function a module's computation holds, as the kit value it was given.
template <typename Compute, typename M>
std::optional<Compute> compute_of(const M& m) {
    // Asks the stored callable for its exact target type and copies the value out before the read
    // ends. If the module holds another type the pointer is null and the result is nullopt, which
    // equals no expected value, so a wrong type fails the comparison instead of being
    // dereferenced.
    return m.computation.read([](const auto& c) -> std::optional<Compute> {
        const Compute* f = c.compute()->template target<Compute>();
        return f ? std::optional<Compute>(*f) : std::nullopt;
    });
}

// Checks the type of the fold only. Parameters inside it, such as the weights of a moving average,
// are not compared, so a change to them passes here.
template <typename Fold, typename M>
bool folds_with(const M& m) {
    return m.stream.read([](const auto& s) { return s.reducer().template target<Fold>() != nullptr; });
}

// Each module lives in its own block, so its trace label and its object are gone before the next
// one starts. A failure inside a helper or a read callback then still names the module it belongs
// to.
TEST(NetworkModules, ComputeFoldAndKeptValues) {
    using PA = kit::compute::PercentAbove;
    {
        SCOPED_TRACE("Firewall");
        const net::firewall::Firewall m;
        EXPECT_EQ(compute_of<kit::compute::PercentBelow>(m), (kit::compute::PercentBelow{.t = 0.5}));
        EXPECT_TRUE(folds_with<net::firewall::PerConnectionAggregate>(m));
        // Rule numbering starts at 1 rather than 0, as the tunnel numbering of the VPN monitor
        // does.
        EXPECT_EQ(m.next_rule_id, 1u);
    }
    {
        SCOPED_TRACE("FlowMonitor");
        const net::flow_monitor::FlowMonitor m(1000);
        EXPECT_TRUE(folds_with<net::flow_monitor::FlowWindow>(m));
    }
    {
        SCOPED_TRACE("ArpGuard");
        const net::arp_guard::ArpGuard m;
        EXPECT_EQ(compute_of<PA>(m), (PA{.t = 0.5}));
        // The port scan detector is given this same fold type, so a change to it affects both
        // modules.
        EXPECT_TRUE(folds_with<net::address_folds::EventsAndDistinctAddresses>(m));
        EXPECT_EQ(m.binding_lifetime, 1h);
    }
    {
        SCOPED_TRACE("PortScanDetector");
        const net::port_scanner_detect::PortScanDetector m;
        EXPECT_EQ(compute_of<kit::compute::Mean>(m), kit::compute::Mean{});
        EXPECT_TRUE(folds_with<net::address_folds::EventsAndDistinctAddresses>(m));
        EXPECT_EQ(m.scan_window, 60s);
        // This threshold is separate from the intrusion detector's scan_port_threshold, which is
        // 10; changing one leaves the other as it was.
        EXPECT_EQ(m.port_threshold, 15u);
        EXPECT_EQ(m.host_threshold, 10u);
    }
    {
        SCOPED_TRACE("BandwidthMonitor");
        const net::bandwidth_monitor::BandwidthMonitor m(1'000'000'000);
        EXPECT_EQ(compute_of<kit::compute::Mean>(m), kit::compute::Mean{});
        EXPECT_TRUE(folds_with<kit::fold::WrappingSum>(m));
        EXPECT_EQ(m.link_capacity, 1'000'000'000u);
    }
    {
        SCOPED_TRACE("CertValidator");
        const net::cert_validator::CertValidator m;
        EXPECT_EQ(compute_of<PA>(m), (PA{.t = 0.0}));
        EXPECT_TRUE(folds_with<kit::fold::BatchCount>(m));
    }
    {
        SCOPED_TRACE("ConnectionTracker");
        const net::connection_tracker::ConnectionTracker m(10'000);
        EXPECT_EQ(compute_of<kit::compute::Mean>(m), kit::compute::Mean{});
        EXPECT_TRUE(folds_with<kit::fold::BatchCount>(m));
    }
    {
        SCOPED_TRACE("GeoFence");
        const net::geo_fence::GeoFence m;
        EXPECT_EQ(compute_of<PA>(m), (PA{.t = 0.0}));
        EXPECT_TRUE(folds_with<kit::fold::BatchCount>(m));
    }
    {
        SCOPED_TRACE("NetAnomalyDetector");
        // The constructor argument ends up in threshold. The 0.5 inside the compute function is a
        // separate value and does not follow it.
        const net::net_anomaly::NetAnomalyDetector m(2.0);
        EXPECT_EQ(compute_of<PA>(m), (PA{.t = 0.5}));
        EXPECT_TRUE(folds_with<kit::fold::MovingAverage>(m));
        EXPECT_EQ(m.threshold, 2.0);
        // With no samples yet the scales start at 1.0 rather than 0, the neutral value for a
        // factor or divisor.
        EXPECT_EQ(m.baseline.bytes_scale, 1.0);
        EXPECT_EQ(m.baseline.packets_scale, 1.0);
        EXPECT_EQ(m.baseline.connections_scale, 1.0);
        EXPECT_EQ(m.baseline.samples, 0u);
    }
    {
        SCOPED_TRACE("PacketCapture");
        const net::packet_capture::PacketCapture m(10'000, 256);
        EXPECT_EQ(compute_of<kit::compute::Mean>(m), kit::compute::Mean{});
        EXPECT_TRUE(folds_with<kit::fold::WrappingSum>(m));
        // The first constructor argument shows up twice, as the capacity of the buffer and as
        // buffer_limit, and the two must agree. The second argument is kept only as the snapshot
        // length checked below.
        m.buffer.read([](const auto& b) { EXPECT_EQ(b.capacity(), 10'000u); });
        EXPECT_EQ(m.buffer_limit, 10'000u);
        EXPECT_EQ(m.snapshot_length, 256u);
    }
    {
        SCOPED_TRACE("ProtocolAnalyzer");
        const net::protocol_analyzer::ProtocolAnalyzer m;
        EXPECT_EQ(compute_of<PA>(m), (PA{.t = 0.5}));
        EXPECT_TRUE(folds_with<net::protocol_analyzer::ScoreWindow>(m));
    }
    {
        SCOPED_TRACE("RateLimiter");
        // The arguments are capacity, rate and burst in that order. The last two are both doubles,
        // so swapping them would compile; the different values 1000 and 100 make a swap show.
        const net::rate_limiter::RateLimiter m(10'000, 1000.0, 100.0);
        EXPECT_EQ(compute_of<PA>(m), (PA{.t = 0.0}));
        EXPECT_TRUE(folds_with<kit::fold::BatchCount>(m));
        EXPECT_EQ(m.rate, 1000.0);
        EXPECT_EQ(m.burst, 100.0);
    }
    {
        SCOPED_TRACE("TrafficShaper");
        const net::traffic_shaper::TrafficShaper m;
        EXPECT_EQ(compute_of<PA>(m), (PA{.t = 0.0}));
        EXPECT_TRUE(folds_with<kit::fold::BatchCount>(m));
        m.diffs.read([](const auto& d) { EXPECT_EQ(d.snapshot_interval(), 64u); });
    }
    {
        SCOPED_TRACE("VpnMonitor");
        const net::vpn_monitor::VpnMonitor m;
        EXPECT_EQ(compute_of<kit::compute::Mean>(m), kit::compute::Mean{});
        EXPECT_TRUE(folds_with<kit::fold::LastBatchSize>(m));
        EXPECT_EQ(m.next_tunnel_id, 1u);
    }
}

TEST(NetworkModules, TablesLoadedInOrder) {
    const net::protocol_analyzer::ProtocolAnalyzer proto;
    proto.ports.read([](const auto& ports) {
        EXPECT_EQ(ports.size(), 25u);
        // Only the first element names std::pair: the list's element type is deduced from it, and
        // the bare braces after it convert to that type. The second number is the protocol's
        // enumerator value, so reordering that enumeration breaks these rows.
        for (auto [port, code] : {std::pair{8080, 0}, {993, 6}, {139, 8}, {636, 13}, {1883, 17}}) {
            // A missing port leaves the lambda here, before it is looked up with at().
            ASSERT_TRUE(ports.contains(port)) << port;
            EXPECT_EQ(static_cast<int>(ports.at(port)), code) << port;
        }
        // A port outside the table must be absent, not present with a default protocol.
        EXPECT_FALSE(ports.contains(8000));
    });

    const net::vpn_monitor::VpnMonitor vpn;
    const auto ports = vpn.ports.copy();
    // Comparing vectors checks the order as well as the content, so the holder must keep the rows
    // as the constant table lists them.
    EXPECT_EQ(ports, std::vector<net::vpn_monitor::VpnPort>(net::vpn_monitor::kVpnPorts.begin(),
                                                             net::vpn_monitor::kVpnPorts.end()));
    // Capacity is read inside the holder because a copied vector need not keep the capacity of its
    // source.
    EXPECT_EQ(vpn.ports.read([](const auto& p) { return p.capacity(); }), 5u);
    // The projection compares only the port member, so an entry for 1701 would be found whatever
    // its kind.
    EXPECT_EQ(std::ranges::count(ports, 1701, &net::vpn_monitor::VpnPort::port), 0);
    EXPECT_EQ(vpn.providers.copy(), (std::vector<std::string>{"nordvpn", "expressvpn", "surfshark", "protonvpn"}));

    const net::cert_validator::CertValidator cert;
    EXPECT_EQ(cert.weak_algorithms.copy(),
              (std::vector<std::string>{"md5WithRSAEncryption", "sha1WithRSAEncryption"}));
    EXPECT_EQ(cert.min_key_bits, 2048u);
}

TEST(NetworkModules, EnabledFlags) {
    // Each temporary lives until the end of its full expression, so reading a member of it here is
    // valid.
    EXPECT_FALSE(net::packet_capture::PacketCapture(10'000, 256).enabled);
    EXPECT_FALSE(net::packet_capture::PacketCapture(10'000, 256).filter.copy().has_value());
    EXPECT_TRUE(net::flow_monitor::FlowMonitor(1000).enabled);
    EXPECT_TRUE(net::bandwidth_monitor::BandwidthMonitor(1).enabled);
    EXPECT_TRUE(net::connection_tracker::ConnectionTracker(1).enabled);
}

// A capacity of 0 reserves nothing and leaves every cache tier at its floor of 1.
TEST(NetworkModules, CapacityZero) {
    // Generic, because the three modules passed in have unrelated types but the same cache and
    // pruned members. Capacity and reservation are checked apart: a tier reports room for 1 entry
    // while its reserved storage is still 0.
    auto expect_floor = [](const auto& m) {
        EXPECT_EQ(m.cache.hot_capacity(), 1u);
        EXPECT_EQ(m.cache.warm_capacity(), 1u);
        EXPECT_EQ(m.cache.cold_capacity(), 1u);
        EXPECT_EQ(m.cache.reserved(Tier::Hot), 0u);
        m.pruned.read([](const auto& p) {
            // The floor of 1 applies to the cache tiers only; the limit on pruned entries stays at
            // the 0 that was asked for.
            EXPECT_EQ(p.max_entries(), 0u);
            EXPECT_EQ(p.entries().reserved(), 0u);
        });
    };
    // This module gets a name because its buffer is examined afterwards, whereas the other two are
    // needed only for the length of one call.
    const net::packet_capture::PacketCapture pcap(0, 256);
    expect_floor(pcap);
    pcap.buffer.read([](const auto& b) {
        // The packet buffer has no floor either, so code that adds to it has to cope with a
        // capacity of 0.
        EXPECT_EQ(b.capacity(), 0u);
        EXPECT_EQ(b.reserved(), 0u);
    });
    // Rate and burst keep ordinary values, so the zero capacity is the only unusual input.
    expect_floor(net::rate_limiter::RateLimiter(0, 1000.0, 100.0));
    expect_floor(net::connection_tracker::ConnectionTracker(0));
}

}  // namespace
