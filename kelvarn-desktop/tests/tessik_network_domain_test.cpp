// The network domain as the bootstrap builds it: fifteen held modules, each with its components,
// budgets, cache name and capacity split and no alert list, and the accounting once the domain is
// built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/network_modules.hpp"
#include "support/domain_check.hpp"

using namespace app_lib::tessik;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

using namespace domain_check;

// The rows in catalogue order; held modules go by their own names.
const Rows kRows = {
    {"Firewall", {{"firewall_cache", 8 * MiB}, {"firewall_audit", 512 * KiB}}, "firewall_cache", 100'000, false, true},
    {"IntrusionDetector", {{"ids", 32 * MiB}}, "ids", 10'000, false, true},
    {"FlowMonitor", {{"flow_cache", 12 * MiB}, {"flow_audit", 256 * KiB}}, "flow_cache", 50'000, false, true},
    {"ArpGuard", {{"arp_cache", 2 * MiB}, {"arp_audit", 128 * KiB}}, "arp_cache", 10'000, false, true},
    {"PortScanDetector", {{"port_scan_cache", 4 * MiB}, {"port_scan_audit", 256 * KiB}}, "port_scan_cache", 10'000,
     false, true},
    {"BandwidthMonitor", {{"bw_cache", 4 * MiB}, {"bw_audit", 128 * KiB}}, "bw_cache", 50'000, false, true},
    {"CertValidator", {{"cert_cache", 4 * MiB}, {"cert_audit", 256 * KiB}}, "cert_cache", 50'000, false, true},
    {"ConnectionTracker", {{"conn_cache", 16 * MiB}, {"conn_audit", 256 * KiB}}, "conn_cache", 10'000, false, true},
    {"GeoFence", {{"geo_cache", 8 * MiB}, {"geo_audit", 256 * KiB}}, "geo_cache", 100'000, false, true},
    {"NetAnomalyDetector", {{"net_anomaly_cache", 8 * MiB}, {"net_anomaly_audit", 256 * KiB}}, "net_anomaly_cache",
     50'000, false, true},
    {"PacketCapture", {{"pcap_cache", 32 * MiB}, {"pcap_audit", 256 * KiB}}, "pcap_cache", 10'000, false, true},
    {"ProtocolAnalyzer", {{"proto_cache", 4 * MiB}, {"proto_audit", 256 * KiB}}, "proto_cache", 5'000, false, true},
    {"RateLimiter", {{"rl_cache", 4 * MiB}, {"rl_audit", 128 * KiB}}, "rl_cache", 10'000, false, true},
    {"TrafficShaper", {{"ts_cache", 2 * MiB}, {"ts_audit", 128 * KiB}}, "ts_cache", 5'000, false, true},
    {"VpnMonitor", {{"vpn_cache", 2 * MiB}, {"vpn_audit", 128 * KiB}}, "vpn_cache", 10'000, false, true},
};

TEST(NetworkDomain, HeldModulesRowAndAccounting) {
    const Built built("network", "Network Security", catalogue::network);
    const auto totals = expect_domain(built, "network", "Network Security", kRows);
    EXPECT_EQ(built.lists.engines.size(), 15u);
    EXPECT_TRUE(built.lists.alert_sources.empty());
    EXPECT_EQ(totals.components, 29u);
    EXPECT_EQ(totals.bytes, 152'174'592u);
}

const Row& row(std::string_view display) { return domain_check::row(kRows, display); }

TEST(NetworkDomain, EachModulesComponentsAndCache) {
    using namespace tessik_network;
    check_module<firewall::Firewall>(row("Firewall"));
    check_module<ids::IntrusionDetector>(row("IntrusionDetector"), false);
    check_module<flow_monitor::FlowMonitor>(row("FlowMonitor"), std::size_t{1'000});
    check_module<arp_guard::ArpGuard>(row("ArpGuard"));
    check_module<port_scanner_detect::PortScanDetector>(row("PortScanDetector"));
    check_module<bandwidth_monitor::BandwidthMonitor>(row("BandwidthMonitor"), std::uint64_t{1'000'000'000});
    check_module<cert_validator::CertValidator>(row("CertValidator"));
    check_module<connection_tracker::ConnectionTracker>(row("ConnectionTracker"), std::size_t{10'000});
    check_module<geo_fence::GeoFence>(row("GeoFence"));
    check_module<net_anomaly::NetAnomalyDetector>(row("NetAnomalyDetector"), 2.0);
    check_module<packet_capture::PacketCapture>(row("PacketCapture"), std::size_t{10'000}, std::size_t{256});
    check_module<protocol_analyzer::ProtocolAnalyzer>(row("ProtocolAnalyzer"));
    check_module<rate_limiter::RateLimiter>(row("RateLimiter"), std::size_t{10'000}, 1000.0, 100.0);
    check_module<traffic_shaper::TrafficShaper>(row("TrafficShaper"));
    check_module<vpn_monitor::VpnMonitor>(row("VpnMonitor"));
}

TEST(NetworkDomain, StatusReportsTheNetworkRowFirst) {
    auto backend = TessikBackend::create();
    const auto& rows = backend->domains();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (DomainStatus{"network", "Network Security", true, 15}));
    EXPECT_EQ(std::count_if(backend->alert_sources().begin(), backend->alert_sources().end(),
                            [](const AlertSource& s) { return s.domain == "network"; }),
              0);
}

}  // namespace
