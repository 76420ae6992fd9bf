// Every built-in table of the DNS library and the fixed values its modules are built with, row by row,
// against the fixture.
#include "tessik_dns/dns_blocklist.hpp"
#include "tessik_dns/dns_filter.hpp"
#include "tessik_dns/dns_rebind_protect.hpp"
#include "tessik_dns/dns_tunnel_detect.hpp"
#include "tessik_dns/dnssec_validator.hpp"
#include "tessik_dns/doh_proxy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <tessik_testing/golden.hpp>

namespace {
namespace dns = tessik_dns;

std::string hex(std::uint32_t v) { return fmt::format("0x{:08X}", v); }

TEST(BuiltinTables, MatchTheFixture) {
    golden::Tables t;
    t.add_all("safe-search rewrites", dns::dns_filter::safe_search_rewrites,
              [](const auto& r) { return golden::row(r.host, r.safe_host); });
    t.add_all("blocklist seeds", dns::dns_blocklist::seeds,
              [](const auto& s) { return golden::row(s.domain, s.category); });
    t.add_all("rebind ranges", dns::dns_rebind_protect::protected_ranges,
              [](const auto& r) { return golden::row(hex(r.network), hex(r.mask)); });
    t.add_all("bigrams", dns::dns_tunnel_detect::bigram_frequencies,
              [](const auto& b) { return golden::row(b.pair, b.percent); });
    const auto root = dns::dnssec_validator::root_anchor(0);
    t.add("trust anchors", golden::row(root.zone, root.digest, root.label, root.active, root.key_tag));
    t.add_all("doh upstreams", dns::doh_proxy::upstream_rows,
              [](const auto& u) { return golden::row(u.url, u.name, u.enabled, u.priority); });

    const auto policy = dns::dns_filter::ClientPolicy::security_only("default");
    std::vector<int> blocked;
    for (auto c : policy.blocked_categories) blocked.push_back(static_cast<int>(c));
    std::ranges::sort(blocked);
    t.add("security-only policy",
          golden::row(policy.name, policy.active_days[0], policy.active_days[1], fmt::format("{}", fmt::join(blocked, ",")),
                      policy.allowed_domains.size(), policy.denied_domains.size(), policy.enforce_safe_search));

    const auto limit = [&t](std::string_view module, std::string_view name, auto value) {
        t.add("limits", golden::row(module, name, value));
    };
    const dns::dns_filter::DnsFilter filter;
    limit("filter", "alert limit", filter.alert_limit);
    const dns::dns_blocklist::DnsBlocklist blocklist;
    limit("blocklist", "alert limit", blocklist.alert_limit);
    const dns::dns_rebind_protect::DnsRebindProtect rebind;
    limit("rebind", "alert limit", rebind.alert_limit);
    const dns::dns_tunnel_detect::DnsTunnelDetector tunnel;
    limit("tunnel", "entropy threshold", tunnel.entropy_threshold);
    limit("tunnel", "label length limit", tunnel.label_length_limit);
    limit("tunnel", "bigram distance limit", tunnel.bigram_distance_limit);
    limit("tunnel", "alert limit", tunnel.alert_limit);
    limit("tunnel", "window seconds", tunnel.window_seconds);
    limit("tunnel", "queries per window", tunnel.queries_per_window);
    const dns::dnssec_validator::DnssecValidator dnssec(true);
    limit("dnssec", "alert limit", dnssec.alert_limit);
    limit("dnssec", "signature grace seconds", dnssec.signature_grace_seconds);
    golden::expect_fixture(t, "dns_tables.txt");
}

}  // namespace
