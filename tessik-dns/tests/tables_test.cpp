// The DNS library's built-in tables: count, first and last rows, and the properties each row relies on.
#include "tessik_dns/dns_blocklist.hpp"
#include "tessik_dns/dns_filter.hpp"
#include "tessik_dns/dns_rebind_protect.hpp"
#include "tessik_dns/dns_tunnel_detect.hpp"
#include "tessik_dns/dnssec_validator.hpp"
#include "tessik_dns/doh_proxy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace {
namespace dns = tessik_dns;

bool lower_case(std::string_view text) {
    return std::ranges::none_of(text, [](unsigned char c) { return std::isupper(c); });
}

TEST(SafeSearchRewrites, SixRowsSharingTargetsPerSite) {
    const auto& rows = dns::dns_filter::safe_search_rewrites;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().host, "www.google.com");
    EXPECT_EQ(rows.back().host, "duckduckgo.com");
    EXPECT_EQ(rows.back().safe_host, "safe.duckduckgo.com");
    // The first engine's two names share one target, and so do the video site's.
    EXPECT_EQ(rows[0].safe_host, rows[1].safe_host);
    EXPECT_EQ(rows[3].safe_host, rows[4].safe_host);
    EXPECT_TRUE(rows[0].host.starts_with("www.") && rows[2].host.starts_with("www.") && rows[3].host.starts_with("www."));
    std::set<std::string_view> hosts;
    for (const auto& r : rows) {
        EXPECT_TRUE(lower_case(r.host) && lower_case(r.safe_host)) << r.host;
        EXPECT_NE(r.host, r.safe_host);
        hosts.insert(r.host);
    }
    EXPECT_EQ(hosts.size(), 6u);  // six distinct keys
}

TEST(ClientPolicy, SecurityOnlyBlocksTheFourLowestCategories) {
    using dns::dns_filter::DomainCategory;
    const auto policy = dns::dns_filter::ClientPolicy::security_only("default");
    EXPECT_EQ(policy.name, "default");
    EXPECT_EQ(policy.active_days, (std::array<std::uint32_t, 2>{1, 7}));
    std::set<int> blocked;
    for (auto c : policy.blocked_categories) blocked.insert(static_cast<int>(c));
    EXPECT_EQ(blocked, (std::set<int>{0, 1, 2, 3}));
    EXPECT_FALSE(policy.blocked_categories.contains(DomainCategory::Adult));
    EXPECT_TRUE(policy.allowed_domains.empty());
    EXPECT_TRUE(policy.denied_domains.empty());
    EXPECT_FALSE(policy.enforce_safe_search);
}

TEST(BlocklistSeeds, ThreeReservedNamesWithCategoryZero) {
    const auto& seeds = dns::dns_blocklist::seeds;
    ASSERT_EQ(seeds.size(), 3u);
    EXPECT_EQ(seeds.front().domain, "malware-site.test");
    EXPECT_EQ(seeds.back().domain, "tracking-ads.example");
    const std::size_t lengths[] = {17, 15, 20};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        EXPECT_EQ(seeds[i].domain.size(), lengths[i]) << seeds[i].domain;
        EXPECT_EQ(seeds[i].category, 0);
        EXPECT_TRUE(lower_case(seeds[i].domain));
        const auto d = seeds[i].domain;
        EXPECT_TRUE(d.ends_with(".test") || d.ends_with(".example") || d.ends_with(".invalid")) << d;
    }
}

TEST(RebindRanges, FiveRangesInStoredOrder) {
    const auto& ranges = dns::dns_rebind_protect::protected_ranges;
    ASSERT_EQ(ranges.size(), 5u);
    EXPECT_EQ(ranges.front().network, 0x0A000000u);
    EXPECT_EQ(ranges.front().mask, 0xFF000000u);
    EXPECT_EQ(ranges[1].network, 0xAC100000u);
    EXPECT_EQ(ranges[1].mask, 0xFFF00000u);
    EXPECT_EQ(ranges.back().network, 0x00000000u);  // 0.0.0.0/8
    EXPECT_EQ(ranges.back().mask, 0xFF000000u);
    for (const auto& r : ranges) EXPECT_EQ(r.network & ~r.mask, 0u) << std::hex << r.network;  // no host bits
}

TEST(BigramTable, FiftyDistinctPairsInDescendingFrequency) {
    const auto& table = dns::dns_tunnel_detect::bigram_frequencies;
    ASSERT_EQ(table.size(), 50u);
    EXPECT_EQ(table.front().pair, "th");
    EXPECT_EQ(table.front().percent, 3.56);
    EXPECT_EQ(table.back().pair, "ur");
    EXPECT_EQ(table.back().percent, 0.54);
    std::set<std::string_view> pairs;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].pair.size(), 2u);
        EXPECT_TRUE(lower_case(table[i].pair));
        if (i > 0) {
            EXPECT_LE(table[i].percent, table[i - 1].percent) << table[i].pair;
        }
        pairs.insert(table[i].pair);
    }
    EXPECT_EQ(pairs.size(), 50u);
}

TEST(TrustAnchor, RootKeySigningKeyOf2017) {
    const auto anchor = dns::dnssec_validator::root_anchor(1'700'000'000);
    EXPECT_EQ(anchor.zone, ".");
    EXPECT_EQ(anchor.key_tag, 20326);
    EXPECT_EQ(anchor.label, "IANA Root KSK 2017");
    EXPECT_EQ(anchor.added_at, 1'700'000'000);
    EXPECT_EQ(anchor.active, 1);
    ASSERT_EQ(anchor.digest.size(), 64u);
    EXPECT_TRUE(std::ranges::all_of(anchor.digest, [](unsigned char c) {
        return std::isdigit(c) || (c >= 'A' && c <= 'F');
    }));
    EXPECT_EQ(anchor.digest, "E06D44B80B8F1D39A95C0B0D7C65D08458E880409BBC683457104237C7F8EC8D");
}

TEST(DohUpstreams, TwoHttpsQueryEndpointsNumberedInOrder) {
    const auto& rows = dns::doh_proxy::upstream_rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.front().url, "https://cloudflare-dns.com/dns-query");
    EXPECT_EQ(rows.back().url, "https://dns.google/dns-query");
    const std::size_t url_lengths[] = {36, 28};
    const std::size_t name_lengths[] = {10, 6};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].url.size(), url_lengths[i]);
        EXPECT_EQ(rows[i].name.size(), name_lengths[i]);
        EXPECT_TRUE(rows[i].url.starts_with("https://") && rows[i].url.ends_with("/dns-query"));
        EXPECT_EQ(rows[i].enabled, 1);
        EXPECT_EQ(rows[i].priority, i + 1);
    }
}

}  // namespace
