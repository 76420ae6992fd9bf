// The network perimeter domains of the DNS, VPN and micro-segmentation libraries.
#include "tessik/catalogues.hpp"
#include "tessik/perimeter_modules.hpp"

namespace app_lib::tessik::catalogue {

void dns(DomainBuilder& b) {
    using namespace tessik_dns;
    constexpr auto yes = Accounting::Given;
    b.alert_source<dns_filter::DnsFilter>("DNS Filter", yes)
        .alert_source<dns_sinkhole::DnsSinkhole>("DNS Sinkhole", yes, "0.0.0.0")
        .alert_source<dns_tunnel_detect::DnsTunnelDetector>("Tunnel Detector", yes)
        .alert_source<dns_blocklist::DnsBlocklist>("DNS Blocklist", yes)
        .alert_source<dns_rate_limiter::DnsRateLimiter>("DNS Rate Limiter", yes, 100, 60)
        .alert_source<dns_rebind_protect::DnsRebindProtect>("Rebind Protect", yes)
        .alert_source<dnssec_validator::DnssecValidator>("DNSSEC Validator", yes, true)
        .alert_source<doh_proxy::DohProxy>("DoH Proxy", yes, false)
        .held<dns_cache::DnsCache>(yes, 10'000)
        .held<dns_logging::DnsLogger>(yes, 10'000);
}

void vpn(DomainBuilder& b) {
    using namespace tessik_vpn;
    constexpr auto no = Accounting::None;
    b.alert_source<tunnel_monitor::TunnelMonitor>("Tunnel Monitor", no)
        .alert_source<split_tunnel::SplitTunnel>("Split Tunnel", no)
        .alert_source<leak_detector::LeakDetector>("Leak Detector", no)
        .alert_source<access_controller::AccessController>("Access Controller", no);
}

void microseg(DomainBuilder& b) {
    using namespace tessik_microseg;
    constexpr auto yes = Accounting::Given;
    b.alert_source<zero_trust_engine::ZeroTrustEngine>("Zero Trust", yes)
        .alert_source<lateral_movement_detector::LateralMovementDetector>("Lateral Movement", yes)
        .alert_source<micro_perimeter::MicroPerimeter>("Micro Perimeter", yes);
}

}  // namespace app_lib::tessik::catalogue
