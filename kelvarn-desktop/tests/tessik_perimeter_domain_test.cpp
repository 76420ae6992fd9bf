// The DNS, VPN and micro-segmentation domains as the bootstrap builds them: every module's
// components, budgets, cache name and capacity split, each domain's sources and held modules, where
// the three rows stand in the status, and the holders of the seven report modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "support/domain_check.hpp"
#include "support/holder_check.hpp"
#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/commands.hpp"
#include "tessik/perimeter_modules.hpp"

using namespace app_lib::tessik;
using namespace domain_check;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

// The order matters: the status test walks these rows in step with the backend's alert sources.
// The last two rows are held and are skipped there, leaving eight sources for ten modules. The
// fourteen components come to 58 MiB plus three audits of 512 KiB, 59.5 MiB or 62,390,272 bytes.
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

// These modules register no components, so the cache name is empty and the domain adds nothing to
// the accounting. The capacity is still stated.
const Rows kVpnRows = {
    {"Tunnel Monitor", {}, "", 10'000},
    {"Split Tunnel", {}, "", 10'000},
    {"Leak Detector", {}, "", 10'000},
    {"Access Controller", {}, "", 10'000},
};

// Six components of 4 + 8 + 4 + 4 + 2 + 2 = 24 MiB, the 25,165,824 bytes given in kDomains.
const Rows kMicrosegRows = {
    {"Zero Trust", {{"zt_cache", 4 * MiB}, {"zt_audit", 8 * MiB}}, "zt_cache", 50'000},
    {"Lateral Movement", {{"lm_cache", 4 * MiB}, {"lm_audit", 4 * MiB}}, "lm_cache", 50'000},
    {"Micro Perimeter", {{"mperim_cache", 2 * MiB}, {"mperim_audit", 2 * MiB}}, "mperim_cache", 10'000},
};

// Each entry ends with the expected component count and byte total. The list has to stay below the
// row tables it is built from, since objects at namespace scope in one file are initialised from
// top to bottom.
const std::vector<Domain> kDomains = {
    {"dns", "DNS Security", catalogue::dns, kDnsRows, 14, 62'390'272},
    {"vpn", "VPN Security", catalogue::vpn, kVpnRows, 0, 0},
    {"microseg", "Micro-Segmentation", catalogue::microseg, kMicrosegRows, 6, 25'165'824},
};

TEST(PerimeterDomains, SourcesRowsAndAccounting) { expect_domains(kDomains); }

// The three using directives pile up in one scope, so a nested namespace name shared by two of the
// libraries would become ambiguous from the second directive on.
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

TEST(PerimeterDomains, HoldersOfEachReportModule) {
    using namespace holder_check;
    constexpr double kTenth = 0.19;  // 1, 1 smoothed by a tenth from zero
    // Strictly above 0.5, in percent: a lone 0.5 gives 0, while 0.501 beside 0.5 gives 50.
    const std::vector<Computed> kAboveHalf{
        {{}, 0}, {{0.5, 0.6, 0.2, 1.0}, 50}, {{0.5}, 0}, {{0.501, 0.5}, 50}, {{kNaN}, 0}};

    using namespace tessik_dns;
    // The sinkhole adds its values up instead of averaging them: 1.0 + 2.5 = 3.5, and -1.0 with
    // 1.0 cancels to 0.
    check_holders<dns_sinkhole::DnsSinkhole>(
        "DNS Sinkhole", {.computed = {{{}, 0}, {{1.0, 2.5}, 3.5}, {{-1.0, 1.0}, 0}}, .folded = ones_folded(kTenth)},
        "0.0.0.0");
    check_holders<dns_rate_limiter::DnsRateLimiter>("DNS Rate Limiter",
                                                    {.computed = kAboveHalf, .folded = ones_folded(kTenth)},
                                                    std::uint64_t{100}, std::uint64_t{60});
    check_holders<doh_proxy::DohProxy>("DoH Proxy", {.computed = kAboveHalf, .folded = ones_folded(kTenth)}, false);
    check_holders<dns_logging::DnsLogger>(
        "DnsLogger", {.computed = {{{}, 0}, {{1.0, 2.0}, 1.5}}, .folded = ones_folded(kTenth)}, std::uint64_t{10'000});
    // A second run with another argument shows that the prune limit follows it: 300 in, 300
    // expected. Without this case a fixed limit could pass unnoticed.
    check_holders<dns_logging::DnsLogger>("DnsLogger sized by its argument",
                                          {.prune_limit = 300, .folded = ones_folded(kTenth)}, std::uint64_t{300});

    using namespace tessik_microseg;
    // The score starts at 0.5 and moves by a twentieth towards each value: 0.95 * 0.5 + 0.05 =
    // 0.525, then 0.95 * 0.525 + 0.05 = 0.54875. An empty batch leaves it at 0.5. The computed
    // figure is a mean that also falls back to 0.5 on no input, and unlike the shares it lets a
    // NaN through to the result.
    check_holders<zero_trust_engine::ZeroTrustEngine>(
        "Zero Trust", {.batch = 256,
                       .start = 0.5,
                       .prune_limit = 50'000,
                       .computed = {{{}, 0.5}, {{0.2, 0.4}, 0.3}, {{0.2, kNaN}, kNaN}},
                       .folded = {{{{1.0}}, 0.525}, {{{}}, 0.5}, {{{1.0, 1.0}}, 0.54875}}});
    // The largest value with a floor of zero, so -1.0 and -2.0 give 0. A NaN is passed over: 0.3,
    // NaN, 0.2 still gives 0.3.
    check_holders<lateral_movement_detector::LateralMovementDetector>(
        "Lateral Movement",
        {.batch = 256,
         .prune_limit = 50'000,
         .computed = {{{}, 0}, {{-1.0, -2.0}, 0}, {{0.3, 0.9}, 0.9}, {{0.3, kNaN, 0.2}, 0.3}},
         .folded = ones_folded(kTenth)});
    // A mean whose empty case is 100, not 0, so no samples reads as a full score. The fold takes a
    // tenth of 1.0 from a start of zero.
    check_holders<micro_perimeter::MicroPerimeter>(
        "Micro Perimeter",
        {.prune_limit = 20'000, .computed = {{{}, 100}, {{0.5}, 0.5}, {{1.0, 2.0}, 1.5}}, .folded = {{{{1.0}}, 0.1}}});
}

// The rows stand in domain-table order: DNS right after the endpoint domain, VPN after the API
// domain, micro-segmentation after the OT domain, wherever those neighbours are built.
TEST(PerimeterDomains, StatusReportsTheRowsAtTheirPlaces) {
    auto backend = TessikBackend::create();
    const auto status = get_status(*backend);
    const auto& rows = status.domains;
    // Returns the end iterator for a domain that has no row, so callers must check before they
    // dereference or advance the result.
    auto at = [&](std::string_view key) {
        return std::find_if(rows.begin(), rows.end(), [&](const DomainStatus& d) { return d.domain == key; });
    };
    // The expected neighbours on either side of a row, with the row's module count. Held modules
    // are included in the count, hence 10 for DNS although it has eight alert sources.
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
        // A neighbour is compared only if it is built. Advancing the end iterator would be
        // undefined, and a missing neighbour says nothing about this row's place.
        if (at(p.before) != rows.end()) {
            EXPECT_EQ(std::next(at(p.before)), it) << p.key;
        }
        if (at(p.after) != rows.end()) {
            EXPECT_EQ(std::next(it), at(p.after)) << p.key;
        }
    }
    // These hold whatever the optional neighbours do. If the AI row were missing, at("ai") would
    // be the end iterator and the next comparison would fail.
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
            // Stops before the dereference below if the sources run out in the middle of a domain.
            ASSERT_NE(s, sources.end());
            EXPECT_EQ(s->domain, key);
            EXPECT_EQ(s->name, r.display);
            ++s;
        }
        // The run must end exactly here: another source with the same key would mean a held
        // module, or an unlisted one, had been given a source.
        EXPECT_TRUE(s == sources.end() || s->domain != key) << key;
    }
}

}  // namespace
