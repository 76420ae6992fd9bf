// The DNS engines as their constructors leave them: the tables loaded into the modules, the values
// the constructors store, and the holders sized by their arguments.
#include "tessik_dns/dns_blocklist.hpp"
#include "tessik_dns/dns_cache.hpp"
#include "tessik_dns/dns_filter.hpp"
#include "tessik_dns/dns_logging.hpp"
#include "tessik_dns/dns_rate_limiter.hpp"
#include "tessik_dns/dns_rebind_protect.hpp"
#include "tessik_dns/dns_sinkhole.hpp"
#include "tessik_dns/dns_tunnel_detect.hpp"
#include "tessik_dns/dnssec_validator.hpp"
#include "tessik_dns/doh_proxy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

namespace {
namespace dns = tessik_dns;

// Whole seconds since the Unix epoch, the unit of an anchor's `added_at`, so the two can be
// compared directly.
std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The cache divides its capacity among three tiers. Adding them up checks the total without fixing
// how it is divided: a logger built with 300 must give 300 here.
template <typename M>
std::size_t cache_capacity(const M& m) {
    return m.cache.hot_capacity() + m.cache.warm_capacity() + m.cache.cold_capacity();
}

TEST(DnsFilter, SafeSearchMapAndDefaultPolicy) {
    const dns::dns_filter::DnsFilter filter;
    // Six entries for six rows also shows that no host is listed twice, since a repeated key would
    // leave the map smaller.
    ASSERT_EQ(filter.safe_search.size(), 6u);
    for (const auto& row : dns::dns_filter::safe_search_rewrites) {
        ASSERT_TRUE(filter.safe_search.contains(row.host)) << row.host;
        EXPECT_EQ(filter.safe_search.at(std::string(row.host)), row.safe_host);
    }
    filter.default_policy.read([](const auto& p) {
        EXPECT_EQ(p.name, "default");
        // Plain numbers pin the order of the enum: moving a security category to code 4 or above
        // fails here.
        for (int code : {0, 1, 2, 3}) {
            EXPECT_TRUE(p.blocked_categories.contains(static_cast<dns::dns_filter::DomainCategory>(code))) << code;
        }
        // With the four codes found above, a size of 4 rules out any further category.
        EXPECT_EQ(p.blocked_categories.size(), 4u);
    });
    EXPECT_TRUE(filter.client_policies.read([](const auto& m) { return m.empty(); }));
}

TEST(DnsBlocklist, SeedsUnderCategoryZero) {
    const dns::dns_blocklist::DnsBlocklist list;
    // Works on a copy, so the checks below run without holding the lock.
    const auto blocked = list.blocked.copy();
    ASSERT_EQ(blocked.size(), 3u);
    for (const auto& seed : dns::dns_blocklist::seeds) {
        ASSERT_TRUE(blocked.contains(seed.domain)) << seed.domain;
        // `find` can be dereferenced unchecked because the assertion above ends the test when the
        // domain is absent.
        EXPECT_EQ(blocked.find(seed.domain)->second, 0);
    }
}

TEST(DnsRebindProtect, RangesInTableOrder) {
    const dns::dns_rebind_protect::DnsRebindProtect guard;
    ASSERT_EQ(guard.ranges.size(), 5u);
    for (std::size_t i = 0; i < guard.ranges.size(); ++i) {
        // Compared by index, so a change of order fails as well as a change of value.
        EXPECT_EQ(guard.ranges[i].network, dns::dns_rebind_protect::protected_ranges[i].network) << i;
        EXPECT_EQ(guard.ranges[i].mask, dns::dns_rebind_protect::protected_ranges[i].mask) << i;
    }
}

TEST(DnsTunnelDetector, BigramsAndRecentQueryWindow) {
    const dns::dns_tunnel_detect::DnsTunnelDetector detector;
    ASSERT_EQ(detector.bigrams.size(), 50u);
    // The first and last rows of the table. Exact comparison of doubles works because both sides
    // come from the same literal with no arithmetic between.
    EXPECT_EQ(detector.bigrams.at("th"), 3.56);
    EXPECT_EQ(detector.bigrams.at("ur"), 0.54);
    detector.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 100'000u);
        ASSERT_TRUE(p.max_age().has_value());
        // This is the age limit of the pruning map, 600 seconds, which is separate from the
        // detector's `window_seconds` of 300.
        EXPECT_EQ(*p.max_age(), std::chrono::seconds(600));
    });
}

TEST(DnsSinkhole, KeepsItsAddress) {
    const dns::dns_sinkhole::DnsSinkhole sinkhole("0.0.0.0");
    EXPECT_EQ(sinkhole.sinkhole_address, "0.0.0.0");
    // The sinkhole sets a cache capacity but no prune limit, so this pins the default of the
    // report parameters.
    EXPECT_EQ(sinkhole.pruned.read([](const auto& p) { return p.max_entries(); }), 10'000u);
}

TEST(DnssecValidator, RootAnchorTakenAtConstruction) {
    // Clock readings on both sides bracket the constructor's own. Testing for one exact second
    // would fail whenever the second changes in between.
    const auto before = unix_now();
    const dns::dnssec_validator::DnssecValidator validator(true);
    const auto after = unix_now();
    const auto anchors = validator.trust_anchors.copy();
    ASSERT_EQ(anchors.size(), 1u);
    ASSERT_TRUE(anchors.contains("."));
    const auto& list = anchors.find(".")->second;
    ASSERT_EQ(list.size(), 1u);
    // The expected anchor takes its time from the stored one, so this checks the other fields; the
    // two bounds below check the time.
    EXPECT_EQ(list[0], dns::dnssec_validator::root_anchor(list[0].added_at));
    EXPECT_GE(list[0].added_at, before);
    EXPECT_LE(list[0].added_at, after);
    EXPECT_TRUE(validator.strict);
}

TEST(DohProxy, TwoUpstreamsInPriorityOrder) {
    const dns::doh_proxy::DohProxy proxy(false);
    const auto upstreams = proxy.upstreams.copy();
    ASSERT_EQ(upstreams.size(), 2u);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    EXPECT_EQ(upstreams[0], (dns::doh_proxy::DohUpstream{"https://cloudflare-dns.com/dns-query", "Cloudflare", 1, 1}));
    EXPECT_EQ(upstreams[1], (dns::doh_proxy::DohUpstream{"https://dns.google/dns-query", "Google", 1, 2}));
    EXPECT_FALSE(proxy.fallback_to_plain);
}

TEST(ResolverEngines, ArgumentsSizeTheHoldersOrAreKept) {
    const dns::dns_logging::DnsLogger logger(10'000);
    EXPECT_EQ(cache_capacity(logger), 10'000u);
    EXPECT_EQ(logger.pruned.read([](const auto& p) { return p.max_entries(); }), 10'000u);
    EXPECT_EQ(logger.entry_limit, 10'000u);

    // A second size shows that the argument is really used: 10,000 is also the default prune
    // limit, so the first logger alone would pass even if its argument were ignored there.
    const dns::dns_logging::DnsLogger small(300);
    EXPECT_EQ(cache_capacity(small), 300u);
    EXPECT_EQ(small.pruned.read([](const auto& p) { return p.max_entries(); }), 300u);

    const dns::dns_cache::DnsCache cache(10'000);
    EXPECT_EQ(cache_capacity(cache), 10'000u);
    // The argument must reach both the base's cache and the member of the same name.
    EXPECT_EQ(cache.capacity, 10'000u);

    // Two different values, so that storing them the wrong way round would fail.
    const dns::dns_rate_limiter::DnsRateLimiter limiter(100, 60);
    EXPECT_EQ(limiter.queries_per_window, 100u);
    EXPECT_EQ(limiter.window_seconds, 60u);
}

}  // namespace
