#include "tessik_core/tiered_cache.hpp"

#include <gtest/gtest.h>

using namespace tessik_core::tiered_cache;
using tessik_core::MemoryMetrics;

namespace {

TEST(TieredCache, CapacitySplitTable) {
    struct Row { std::size_t total, hot, warm, cold; };
    const Row rows[] = {{0, 1, 1, 1},           {1, 1, 1, 1},           {2, 1, 1, 2},
                        {3, 1, 1, 2},           {10, 3, 2, 5},          {1000, 381, 236, 383},
                        {4096, 1564, 966, 1566}, {5000, 1909, 1180, 1911}, {10000, 3819, 2360, 3821},
                        {20000, 7639, 4721, 7640}, {30000, 11458, 7082, 11460}, {50000, 19098, 11803, 19099},
                        {100000, 38196, 23606, 38198}, {200000, 76393, 47213, 76394}};
    for (const auto& r : rows) {
        TieredCache<int, int> c(r.total);
        EXPECT_EQ(c.hot_capacity(), r.hot) << r.total;
        EXPECT_EQ(c.warm_capacity(), r.warm) << r.total;
        EXPECT_EQ(c.cold_capacity(), r.cold) << r.total;
    }
    EXPECT_EQ(split_capacity(3), (TierSplit{1, 0, 2}));  // the warm share stays 0: nothing reserved
}

TEST(TieredCache, ReservesEachTierOnceAtItsFirstInsertion) {
    TieredCache<int, int> c(100);
    for (Tier t : {Tier::Hot, Tier::Warm, Tier::Cold}) EXPECT_EQ(c.reserved(t), 0u);
    c.insert_to_hot(0, 0, 1);
    EXPECT_EQ(c.reserved(Tier::Hot), 38u);
    EXPECT_EQ(c.reserved(Tier::Warm), 0u);
    const auto buckets = c.bucket_count(Tier::Hot);
    for (int k = 1; k < 38; ++k) c.insert_to_hot(k, k, 1);
    EXPECT_EQ(c.len(Tier::Hot), 38u);
    EXPECT_EQ(c.bucket_count(Tier::Hot), buckets);  // filling to capacity never rehashes
}

TEST(TieredCache, ReplacingAKeyDiscountsTheOldCharge) {
    auto m = MemoryMetrics::create(1 << 20);
    m->register_component("c", 1 << 20);
    TieredCache<std::string, int> c(10);
    c.with_metrics(m, "c");
    c.insert_to_hot("a", 1, 40);
    c.insert_to_hot("a", 2, 15);
    EXPECT_EQ(c.len(Tier::Hot), 1u);
    EXPECT_EQ(c.total_bytes(), 15u);
    EXPECT_EQ(m->total_used(), 15u);
    EXPECT_EQ(*c.value(Tier::Hot, "a"), 2);
}

TEST(TieredCache, OwnOldestKeyInAFullHotTierEndsUpInHotAndWarm) {
    TieredCache<std::string, int> c(3);  // hot 1, warm 1, cold 2
    c.insert_to_hot("a", 1, 10);
    c.insert_to_hot("a", 2, 10);
    EXPECT_EQ(*c.value(Tier::Hot, "a"), 2);
    EXPECT_EQ(*c.value(Tier::Warm, "a"), 1);
    EXPECT_EQ(c.total_bytes(), 20u);
}

// A full push-down chain: with every tier full, one new key discards the oldest cold entry, compresses the
// oldest warm entry into cold, moves the oldest hot entry to warm and enters hot; every byte change is
// reported to the accounting under the cache's name.
TEST(TieredCache, FullPushDownChainCompressesAndAccounts) {
    auto m = MemoryMetrics::create(1 << 30);
    m->register_component("smuggle_cache", 1 << 30);
    m->register_component("other", 1 << 30);
    TieredCache<int, std::string> c(10);  // hot 3, warm 2, cold 5
    c.with_metrics(MemoryMetrics::create(1), "first");
    c.with_metrics(m, "smuggle_cache");  // the second handle and name win
    const std::string big(1000, 'z');    // compresses to far fewer than the 1000 bytes charged
    for (int k = 0; k < 10; ++k) c.insert_to_hot(k, big, 1000);
    EXPECT_EQ(c.len(Tier::Hot), 3u);
    EXPECT_EQ(c.len(Tier::Warm), 2u);
    EXPECT_EQ(c.len(Tier::Cold), 5u);
    // Keys 0..4 went cold, compressed and recharged at their compressed length.
    const auto cold0 = *c.entry(Tier::Cold, 0);
    EXPECT_TRUE(cold0.compressed);
    EXPECT_EQ(cold0.access_count, 0u);
    EXPECT_LT(cold0.size, 1000u);
    EXPECT_EQ(*c.value(Tier::Cold, 0), big);
    EXPECT_EQ(c.entry(Tier::Warm, 5)->access_count, 1u);
    const std::size_t before = c.total_bytes();
    EXPECT_EQ(before, 5 * 1000 + 5 * cold0.size);

    c.insert_to_hot(10, "new", 7);
    EXPECT_FALSE(c.entry(Tier::Cold, 0).has_value());  // the oldest cold entry was discarded
    EXPECT_TRUE(c.entry(Tier::Cold, 5)->compressed);    // the oldest warm one went cold
    EXPECT_TRUE(c.entry(Tier::Warm, 7).has_value());    // the oldest hot one went warm
    EXPECT_TRUE(c.entry(Tier::Hot, 10).has_value());
    EXPECT_EQ(c.len(Tier::Hot), 3u);
    EXPECT_EQ(c.len(Tier::Warm), 2u);
    EXPECT_EQ(c.len(Tier::Cold), 5u);
    EXPECT_EQ(c.total_bytes(), before + 7 - cold0.size - (1000 - cold0.size));
    EXPECT_EQ(m->total_used(), c.total_bytes());
    const auto report = m->report();
    for (const auto& comp : report.components) {
        if (comp.name == "smuggle_cache") {
            EXPECT_EQ(comp.current, c.total_bytes());
            EXPECT_EQ(comp.allocations, 11u);
        } else {
            EXPECT_EQ(comp.current, 0u);
        }
    }
}

TEST(TieredCache, IncompressibleValueKeepsItsCharge) {
    TieredCache<int, std::string> c(3);  // hot 1, warm 1, cold 2
    c.insert_to_hot(1, "a", 1);
    c.insert_to_hot(2, "b", 1);
    c.insert_to_hot(3, "c", 1);  // 1 leaves warm for cold: its compressed form is longer than 1 byte
    const auto e = *c.entry(Tier::Cold, 1);
    EXPECT_TRUE(e.compressed);
    EXPECT_EQ(e.size, 1u);
    EXPECT_EQ(c.total_bytes(), 3u);
}

TEST(TieredCache, CompressionFailureKeepsTheRawValue) {
    TieredCache<int, std::string> c(3);
    c.insert_to_hot(1, "\xff", 9);  // not UTF-8: the JSON writer refuses it
    c.insert_to_hot(2, "b", 1);
    c.insert_to_hot(3, "c", 1);
    const auto e = *c.entry(Tier::Cold, 1);
    EXPECT_FALSE(e.compressed);
    EXPECT_EQ(e.size, 9u);
    EXPECT_EQ(*c.value(Tier::Cold, 1), "\xff");
}

TEST(TieredCache, WithoutMetricsNothingIsRecorded) {
    auto m = MemoryMetrics::create(100);
    m->register_component("", 100);
    TieredCache<int, int> c(10);
    for (int k = 0; k < 50; ++k) c.insert_to_hot(k, k, 3);
    EXPECT_FALSE(c.has_metrics());
    EXPECT_EQ(c.name(), "");
    EXPECT_EQ(m->total_used(), 0u);
    EXPECT_GT(c.total_bytes(), 0u);
}

}  // namespace
