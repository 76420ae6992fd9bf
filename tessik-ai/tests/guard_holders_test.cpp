// The holders the guards share, built with their fixed sizes and nothing reserved up front.
#include "tessik_ai/guard_holders.hpp"

#include <gtest/gtest.h>

namespace {

namespace gh = tessik_ai::guard_holders;

// Builds the shared holder types directly, without a guard around them, and checks their fixed
// sizes and that no room is reserved before the first use. The last test also writes to a content
// store, to show how equal contents under different keys are shared.
TEST(GuardHolders, ScoreHistoryHasEightLevelsOfSixtyFour) {
    gh::ScoreHistory history;
    history.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 8u);
        // ASSERT leaves the callback at once on a wrong count, so the loop below runs over exactly
        // eight levels.
        ASSERT_EQ(h.levels().size(), 8u);
        for (const auto& level : h.levels()) {
            EXPECT_EQ(level.capacity(), 64u);
            EXPECT_EQ(level.reserved(), 0u);
        }
        EXPECT_EQ(h.level_capacity(), 64u);
        EXPECT_EQ(h.checkpoint_count(), 0u);
        EXPECT_FALSE(h.merge().has_value());
    });
}

TEST(GuardHolders, TrackedItemsAndChangeLogBehindTheirLocks) {
    const gh::TrackedItems tracked;
    tracked.read([](const auto& t) {
        EXPECT_EQ(t.max_entries(), 5'000u);
        EXPECT_EQ(t.entries().capacity(), 5'000u);
        EXPECT_EQ(t.entries().reserved(), 0u);
        EXPECT_FALSE(t.max_age().has_value());
        EXPECT_EQ(t.pruned(), 0u);
    });

    const tessik_core::kit::ChangeLog<> log;
    log.read([](const auto& l) {
        EXPECT_EQ(l.snapshot_interval(), 64u);
        EXPECT_TRUE(l.auto_snapshot());
        EXPECT_TRUE(l.diffs().empty());
    });
}

TEST(GuardHolders, ContentStoreSizedForItsKeys) {
    // Capacity is the constructor's argument, so two sizes are tried to show that it is passed
    // through and not fixed.
    for (std::size_t n : {5'000u, 10'000u}) {
        gh::ContentStore store(n);
        store.read([n](const auto& s) {
            EXPECT_EQ(s.capacity(), n);
            EXPECT_EQ(s.reserved(), 0u);
            EXPECT_EQ(s.total_inserts(), 0u);
        });
    }
    // Byte contents: equal bytes under two keys are kept once.
    gh::ContentStore store(2);
    store.write([](auto& s) {
        s.insert("a", {0x00, 0xff});
        s.insert("b", {0x00, 0xff});
        EXPECT_EQ(s.content_count(), 1u);
        // The count is asked for by key but belongs to the content: a and b name the same two
        // bytes, so one stored content has two references.
        EXPECT_EQ(s.ref_count("a"), 2u);
    });
}

}  // namespace
