// The DNS, VPN and micro-segmentation domains as the bootstrap builds them: every module's
// components, budgets, cache name and capacity split, each domain's sources and held modules, and
// where the three rows stand in the status.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "support/domain_check.hpp"
#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/commands.hpp"
#include "tessik/perimeter_modules.hpp"

using namespace app_lib::tessik;
using namespace domain_check;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

const Rows kDnsRows = {
    {"DNS Filter", {{"dns_filter", 8 * MiB}}, "dns_filter", 200'000},
    {"DNS Sinkhole", {{"dns_sh_cache", 4 * MiB}, {"dns_sh_audit", 512 * KiB}}, "dns_sh_cache", 100'000},
    {"Tunnel Detector", {{"dns_tunnel_detect", 4 * MiB}}, "dns_tunnel_detect", 100'000},
    {"DNS Blocklist", {{"dns_blocklist", 16 * MiB}}, "dns_blocklist", 500'000},
    {"DNS Rate Limiter", {{"dns_rl_cache", 2 * MiB}, {"dns_rl_audit", 512 * KiB}}, "dns_rl_cache", 100'000},
    {"Rebind Protect", {{"dns_rebind_protect", 2 * MiB}}, "dns_rebind_protect", 100'000},
    {"DNSSEC Validator", {{"dnssec_validator", 4 * MiB}}, "dnssec_validator", 100'000},
    {"DoH Proxy", {{"doh_cache", 1 * MiB}, {"doh_audit", 512 * KiB}}, "doh_cache", 10'000},
    {"DnsCache", {{"dns_cache", 8 * MiB}}, "dns_cache", 10'000, false, true},
    {"DnsLogger", {{"dns_log_cache", 8 * MiB}, {"dns_log_audit", 1 * MiB}}, "dns_log_cache", 10'000, false, true},
};

const Rows kVpnRows = {
    {"Tunnel Monitor", {}, "", 10'000},
    {"Split Tunnel", {}, "", 10'000},
    {"Leak Detector", {}, "", 10'000},
    {"Access Controller", {}, "", 10'000},
};

const Rows kMicrosegRows = {
    {"Zero Trust", {{"zt_cache", 4 * MiB}, {"zt_audit", 8 * MiB}}, "zt_cache", 50'000},
    {"Lateral Movement", {{"lm_cache", 4 * MiB}, {"lm_audit", 4 * MiB}}, "lm_cache", 50'000},
    {"Micro Perimeter", {{"mperim_cache", 2 * MiB}, {"mperim_audit", 2 * MiB}}, "mperim_cache", 10'000},
};

const std::vector<Domain> kDomains = {
    {"dns", "DNS Security", catalogue::dns, kDnsRows, 14, 62'390'272},
    {"vpn", "VPN Security", catalogue::vpn, kVpnRows, 0, 0},
    {"microseg", "Micro-Segmentation", catalogue::microseg, kMicrosegRows, 6, 25'165'824},
};

TEST(PerimeterDomains, SourcesRowsAndAccounting) { expect_domains(kDomains); }

TEST(PerimeterDomains, EachModulesComponentsAndCache) {
    using namespace tessik_dns;
    check_module<dns_filter::DnsFilter>(row(kDnsRows, "DNS Filter"));
    check_module<dns_sinkhole::DnsSinkhole>(row(kDnsRows, "DNS Sinkhole"), "0.0.0.0");
    check_module<dns_tunnel_detect::DnsTunnelDetector>(row(kDnsRows, "Tunnel Detector"));
    check_module<dns_blocklist::DnsBlocklist>(row(kDnsRows, "DNS Blocklist"));
    check_module<dns_rate_limiter::DnsRateLimiter>(row(kDnsRows, "DNS Rate Limiter"), 100, 60);
    check_module<dns_rebind_protect::DnsRebindProtect>(row(kDnsRows, "Rebind Protect"));
    check_module<dnssec_validator::DnssecValidator>(row(kDnsRows, "DNSSEC Validator"), true);
    check_module<doh_proxy::DohProxy>(row(kDnsRows, "DoH Proxy"), false);
    check_module<dns_cache::DnsCache>(row(kDnsRows, "DnsCache"), 10'000);
    check_module<dns_logging::DnsLogger>(row(kDnsRows, "DnsLogger"), 10'000);

    using namespace tessik_vpn;
    check_module<tunnel_monitor::TunnelMonitor>(row(kVpnRows, "Tunnel Monitor"));
    check_module<split_tunnel::SplitTunnel>(row(kVpnRows, "Split Tunnel"));
    check_module<leak_detector::LeakDetector>(row(kVpnRows, "Leak Detector"));
    check_module<access_controller::AccessController>(row(kVpnRows, "Access Controller"));

    using namespace tessik_microseg;
    check_module<zero_trust_engine::ZeroTrustEngine>(row(kMicrosegRows, "Zero Trust"));
    check_module<lateral_movement_detector::LateralMovementDetector>(row(kMicrosegRows, "Lateral Movement"));
    check_module<micro_perimeter::MicroPerimeter>(row(kMicrosegRows, "Micro Perimeter"));
}

// The rows stand in domain-table order: DNS right after the endpoint domain, VPN after the API
// domain, micro-segmentation after the OT domain, wherever those neighbours are built.
TEST(PerimeterDomains, StatusReportsTheRowsAtTheirPlaces) {
    auto backend = TessikBackend::create();
    const auto status = get_status(*backend);
    const auto& rows = status.domains;
    auto at = [&](std::string_view key) {
        return std::find_if(rows.begin(), rows.end(), [&](const DomainStatus& d) { return d.domain == key; });
    };
    struct Place {
        std::string_view key, display, before, after;
        std::uint64_t modules;
    };
    for (const Place& p : {Place{"dns", "DNS Security", "endpoint", "email", 10},
                           Place{"vpn", "VPN Security", "api", "hardware", 4},
                           Place{"microseg", "Micro-Segmentation", "ot", "backup", 3}}) {
        const auto it = at(p.key);
        ASSERT_NE(it, rows.end()) << p.key;
        EXPECT_EQ(*it, (DomainStatus{std::string(p.key), std::string(p.display), true, p.modules}));
        if (at(p.before) != rows.end()) {
            EXPECT_EQ(std::next(at(p.before)), it) << p.key;
        }
        if (at(p.after) != rows.end()) {
            EXPECT_EQ(std::next(it), at(p.after)) << p.key;
        }
    }
    EXPECT_LT(at("dns"), at("ai"));  // the AI domain (position 17) is always built
    EXPECT_LT(at("ai"), at("vpn"));
    EXPECT_LT(at("vpn"), at("microseg"));

    // Each domain's sources form one run, in catalogue order.
    const auto& sources = backend->alert_sources();
    for (const Domain& d : kDomains) {
        const std::string_view key = d.key;
        const auto first = std::find_if(sources.begin(), sources.end(), [&](const AlertSource& s) { return s.domain == key; });
        ASSERT_NE(first, sources.end()) << key;
        auto s = first;
        for (const auto& r : d.rows) {
            if (r.held) continue;
            ASSERT_NE(s, sources.end());
            EXPECT_EQ(s->domain, key);
            EXPECT_EQ(s->name, r.display);
            ++s;
        }
        EXPECT_TRUE(s == sources.end() || s->domain != key) << key;
    }
}

}  // namespace
