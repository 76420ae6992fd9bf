// The network perimeter domains of the DNS, VPN and micro-segmentation libraries.
#include "tessik/catalogues.hpp"
#include "tessik/perimeter_modules.hpp"

namespace app_lib::tessik::catalogue {

void dns(DomainBuilder& b) {
    using namespace tessik_dns;
    b.alert_source<dns_filter::DnsFilter>("DNS Filter")
        .alert_source<dns_sinkhole::DnsSinkhole>("DNS Sinkhole", "0.0.0.0")
        .alert_source<dns_tunnel_detect::DnsTunnelDetector>("Tunnel Detector")
        .alert_source<dns_blocklist::DnsBlocklist>("DNS Blocklist")
        .alert_source<dns_rate_limiter::DnsRateLimiter>("DNS Rate Limiter", 100, 60)
        .alert_source<dns_rebind_protect::DnsRebindProtect>("Rebind Protect")
        .alert_source<dnssec_validator::DnssecValidator>("DNSSEC Validator", true)
        .alert_source<doh_proxy::DohProxy>("DoH Proxy", false)
        .held<dns_cache::DnsCache>(10'000)
        .held<dns_logging::DnsLogger>(10'000);
}

void vpn(DomainBuilder& b) {
    using namespace tessik_vpn;
    // AccessController is the tessik_vpn type and shares its label with the one in data.
    b.alert_source<tunnel_monitor::TunnelMonitor>("Tunnel Monitor")
        .alert_source<split_tunnel::SplitTunnel>("Split Tunnel")
        .alert_source<leak_detector::LeakDetector>("Leak Detector")
        .alert_source<access_controller::AccessController>("Access Controller");
}

void microseg(DomainBuilder& b) {
    using namespace tessik_microseg;
    // "Zero Trust" and "Lateral Movement" shorten ZeroTrustEngine and LateralMovementDetector.
    b.alert_source<zero_trust_engine::ZeroTrustEngine>("Zero Trust")
        .alert_source<lateral_movement_detector::LateralMovementDetector>("Lateral Movement")
        .alert_source<micro_perimeter::MicroPerimeter>("Micro Perimeter");
}

}  // namespace app_lib::tessik::catalogue
