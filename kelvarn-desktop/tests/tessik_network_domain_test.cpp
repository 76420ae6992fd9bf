// The network domain as the bootstrap builds it: fifteen held modules, each with its components,
// budgets, cache name and capacity split and no alert list, the accounting once the domain is built,
// and the holders of the fourteen report and window modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/network_modules.hpp"
#include "support/domain_check.hpp"
#include "support/holder_check.hpp"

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

// The totals follow from the rows: fourteen modules hold a cache and an audit component and
// IntrusionDetector a single one, so 14 * 2 + 1 = 29. The cache budgets come to 142 MiB and the
// audit budgets to 3200 KiB, which is 148,897,792 + 3,276,800 = 152,174,592 bytes. The literals
// are not summed from kRows, so a changed budget has to be changed in the row and here.
TEST(NetworkDomain, HeldModulesRowAndAccounting) {
    const Built built("network", "Network Security", catalogue::network);
    const auto totals = expect_domain(built, "network", "Network Security", kRows);
    EXPECT_EQ(built.lists.engines.size(), 15u);
    // All fifteen rows are held, and a held module offers no alert source, so the list must be
    // empty while the engines are all counted.
    EXPECT_TRUE(built.lists.alert_sources.empty());
    EXPECT_EQ(totals.components, 29u);
    EXPECT_EQ(totals.bytes, 152'174'592u);
}

// The one-argument overload hides domain_check::row from ordinary lookup inside this namespace,
// which is why the inner call is qualified.
const Row& row(std::string_view display) { return domain_check::row(kRows, display); }

// Whatever follows the row is the module's constructor arguments, typed explicitly where the
// template would otherwise deduce int. A module added to kRows needs its own line here as well,
// because nothing loops over the rows to pick the C++ type.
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

// Folds into a map or a many-field summary (the firewall's, the flow monitor's, the protocol
// analyser's scores and the address folds' distinct counts) are checked on their cases in the
// library's own fold test; here their streams start empty and count.
TEST(NetworkDomain, HoldersOfEachModule) {
    using namespace tessik_network;
    using namespace holder_check;
    using namespace std::chrono_literals;
    constexpr double kThird = 100.0 / 3;
    const std::vector<Computed> kMean{{{}, 0}, {{1.0, 2.0, 3.0}, 2}, {{0.5}, 0.5}};
    // The share in percent of values strictly above 0.5. Of 0.5, 0.6, 0.2 and 1.0 two qualify,
    // giving 50; 0.5 itself does not. NaN fails the comparison but still counts as a sample, so a
    // lone NaN gives 0, as does an empty input.
    const std::vector<Computed> kAboveHalf{
        {{}, 0}, {{0.5, 0.6, 0.2, 1.0}, 50}, {{0.25, 0.5, 0.75}, kThird}, {{0.501, 0.5}, 50}, {{kNaN}, 0}};
    // The same share with the bound at zero: 0.1 is one of three, 1e-9 is enough to count, and
    // neither -1.0 nor -0.0 is.
    const std::vector<Computed> kAboveZero{
        {{}, 0}, {{0.0, 0.1, -1.0}, kThird}, {{1e-9, 0.0}, 50}, {{-0.0}, 0}, {{kNaN}, 0}};
    // Each case is a stream of batches with the expected final value. The first sums across
    // batches, 6 + 30 = 36, so a fold that restarted with each batch would give 30; the second is
    // a single batch without values.
    const std::vector<Folded> kSums{{{{1, 2, 3}, {4, 5, 6, 7, 8}}, 36}, {{{}}, 0}};

    // The firewall counts the other way, strictly below 0.5: only 0.25 of the first three
    // qualifies, and 0.49 but not 0.5 in the pair. With kAboveHalf's rule the pair would give 0.
    check_holders<firewall::Firewall>(
        "Firewall", {.batch = 256,
                     .max_age = 300s,
                     .computed = {{{}, 0}, {{0.25, 0.5, 0.75}, kThird}, {{0.49, 0.5}, 50}, {{kNaN}, 0}}});
    // C++20 wants the designators in the order the members are declared, so a new one must be
    // slotted in rather than appended. Members left out take their defaults.
    check_holders<flow_monitor::FlowMonitor>(
        "FlowMonitor",
        {.levels = 8, .level_capacity = 16, .batch = 1'000, .prune_limit = 100'000, .max_age = 600s, .codec = {{256, 16}}},
        std::size_t{1'000});
    check_holders<arp_guard::ArpGuard>("ArpGuard", {.batch = 64, .computed = kAboveHalf});
    check_holders<port_scanner_detect::PortScanDetector>(
        "PortScanDetector", {.batch = 64, .prune_limit = 50'000, .max_age = 300s, .computed = kMean});
    check_holders<bandwidth_monitor::BandwidthMonitor>(
        "BandwidthMonitor",
        {.level_capacity = 10, .batch = 256, .prune_limit = 50'000, .computed = kMean, .folded = kSums},
        std::uint64_t{1'000'000'000});
    check_holders<cert_validator::CertValidator>(
        "CertValidator", {.batch = 64, .prune_limit = 50'000, .max_age = 86'400s, .computed = kAboveZero});
    check_holders<connection_tracker::ConnectionTracker>(
        "ConnectionTracker", {.level_capacity = 10, .batch = 64, .max_age = 3'600s, .computed = kMean},
        std::size_t{10'000});
    check_holders<geo_fence::GeoFence>(
        "GeoFence", {.batch = 64, .prune_limit = 100'000, .max_age = 86'400s, .computed = kAboveZero});
    // Two ones smoothed by a tenth from zero give 0.1, then 0.1 + 0.9 * 0.1 = 0.19.
    check_holders<net_anomaly::NetAnomalyDetector>(
        "NetAnomalyDetector", {.prune_limit = 50'000, .computed = kAboveHalf, .folded = ones_folded(0.19)}, 2.0);
    check_holders<packet_capture::PacketCapture>("PacketCapture", {.batch = 256, .computed = kMean, .folded = kSums},
                                                 std::size_t{10'000}, std::size_t{256});
    check_holders<protocol_analyzer::ProtocolAnalyzer>(
        "ProtocolAnalyzer", {.prune_limit = 50'000, .max_age = 300s, .computed = kAboveHalf});
    check_holders<rate_limiter::RateLimiter>("RateLimiter", {.batch = 64, .max_age = 600s, .computed = kAboveZero},
                                             std::size_t{10'000}, 1000.0, 100.0);
    check_holders<traffic_shaper::TrafficShaper>(
        "TrafficShaper", {.batch = 64, .prune_limit = 50'000, .max_age = 300s, .computed = kAboveZero});
    check_holders<vpn_monitor::VpnMonitor>(
        "VpnMonitor", {.batch = 64, .max_age = 3'600s, .computed = kMean, .last_batch = true});
}

// This goes through the whole backend instead of a single built domain, so it also covers the
// position of the row and the module count that the status carries.
TEST(NetworkDomain, StatusReportsTheNetworkRowFirst) {
    auto backend = TessikBackend::create();
    const auto& rows = backend->domains();
    // A fatal check, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), (DomainStatus{"network", "Network Security", true, 15}));
    EXPECT_EQ(std::count_if(backend->alert_sources().begin(), backend->alert_sources().end(),
                            [](const AlertSource& s) { return s.domain == "network"; }),
              0);
}

}  // namespace
