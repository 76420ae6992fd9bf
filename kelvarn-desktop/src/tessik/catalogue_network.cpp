// The network domain: every module is held; none is an alert source.
#include <cstddef>
#include <cstdint>

#include "tessik/catalogues.hpp"
#include "tessik/network_modules.hpp"

namespace app_lib::tessik::catalogue {

void network(DomainBuilder& b) {
    using namespace tessik_network;
    // held takes no label, so each argument goes with the module type. get_alerts reads only what
    // alert_sources() lists, so held modules add nothing to its reply. Order matters where types
    // match: PacketCapture gets 10000 then 256, and RateLimiter gets 1000.0 then 100.0 after its
    // size; swapping either pair would still compile.
    b.held<firewall::Firewall>()
        .held<ids::IntrusionDetector>(false)
        .held<flow_monitor::FlowMonitor>(std::size_t{1'000})
        .held<arp_guard::ArpGuard>()
        .held<port_scanner_detect::PortScanDetector>()
        .held<bandwidth_monitor::BandwidthMonitor>(std::uint64_t{1'000'000'000})
        .held<cert_validator::CertValidator>()
        .held<connection_tracker::ConnectionTracker>(std::size_t{10'000})
        .held<geo_fence::GeoFence>()
        .held<net_anomaly::NetAnomalyDetector>(2.0)
        .held<packet_capture::PacketCapture>(std::size_t{10'000}, std::size_t{256})
        .held<protocol_analyzer::ProtocolAnalyzer>()
        .held<rate_limiter::RateLimiter>(std::size_t{10'000}, 1000.0, 100.0)
        .held<traffic_shaper::TrafficShaper>()
        .held<vpn_monitor::VpnMonitor>();
}

}  // namespace app_lib::tessik::catalogue
