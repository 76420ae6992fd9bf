#include "tessik_core/dedup.hpp"

#include <gtest/gtest.h>

using tessik_core::DedupStore;
using Bytes = std::vector<std::uint8_t>;

namespace {

TEST(DedupStore, ContentHashIsXxh3Seed0) {
    EXPECT_EQ(tessik_core::dedup::content_hash({}), 0x2D06800538D394C2ULL);
}

TEST(DedupStore, CountersAndReferenceCounts) {
    DedupStore<std::string, Bytes> s;
    s.insert("a", {1, 2});
    s.insert("b", {1, 2});  // same content: a hit, one copy
    EXPECT_EQ(s.dedup_hits(), 1u);
    EXPECT_EQ(s.content_count(), 1u);
    EXPECT_EQ(s.ref_count("a"), 2u);

    s.insert("a", {3});  // the shared content keeps its copy for b
    EXPECT_EQ(s.ref_count("b"), 1u);
    EXPECT_EQ(s.ref_count("a"), 1u);
    EXPECT_EQ(s.content_count(), 2u);

    s.insert("a", {4});  // a alone referred to {3}: it goes
    EXPECT_EQ(s.content_count(), 2u);
    EXPECT_EQ(*s.get("a"), Bytes{4});

    s.insert("a", {4});  // re-inserted with its own sole content: stored afresh, no hit
    EXPECT_EQ(s.total_inserts(), 5u);
    EXPECT_EQ(s.dedup_hits(), 1u);
    EXPECT_EQ(s.ref_count("a"), 1u);
    EXPECT_EQ(s.content_count(), 2u);

    s.insert("c", {});  // empty content is content like any other
    EXPECT_EQ(*s.get("c"), Bytes{});
    EXPECT_EQ(s.content_count(), 3u);
}

struct Colliding {  // every content gets the same hash
    template <typename V>
    std::uint64_t operator()(const V&) const { return 42; }
};

TEST(DedupStore, CollidingContentsStayApart) {
    DedupStore<int, Bytes, Colliding> s;
    s.insert(1, {1});
    s.insert(2, {2});
    s.insert(3, {1});
    EXPECT_EQ(*s.get(1), Bytes{1});
    EXPECT_EQ(*s.get(2), Bytes{2});
    EXPECT_EQ(s.content_count(), 2u);
    EXPECT_EQ(s.dedup_hits(), 1u);
    s.insert(1, {9});
    s.insert(3, {9});  // {1} loses its last key
    EXPECT_EQ(s.content_count(), 2u);
    EXPECT_EQ(*s.get(2), Bytes{2});
}

TEST(DedupStore, WithCapacityReservesAtFirstInsert) {
    auto s = DedupStore<std::string, Bytes>::with_capacity(5000);
    EXPECT_EQ(s.capacity(), 5000u);
    EXPECT_EQ(s.reserved(), 0u);
    s.insert("k", {1});
    EXPECT_EQ(s.reserved(), 5000u);
    auto zero = DedupStore<std::string, Bytes>::with_capacity(0);
    zero.insert("k", {1});
    EXPECT_EQ(zero.reserved(), 0u);
}

}  // namespace
