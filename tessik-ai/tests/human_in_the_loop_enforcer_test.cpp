// The approval enforcer's holders for requests; its policy and settings are in ai_tables.txt.
#include "tessik_ai/human_in_the_loop_enforcer.hpp"

#include <gtest/gtest.h>


namespace {

namespace hitl = tessik_ai::human_in_the_loop_enforcer;

// Builds one approval enforcer and checks that its request holders have their limits set while the
// queues, tallies and alerts are still empty. The limits differ by role: 1,000 pending requests
// against 10,000 decided ones.
TEST(HumanInTheLoopHolders, QueuesAndMapsSizedButEmpty) {
    const hitl::HumanInTheLoopEnforcer m;
    m.pending.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 1'000u);
        EXPECT_TRUE(q.empty());
    });
    m.decided.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 10'000u);
        // Capacity is a limit and reserved is the room already taken, so a new enforcer costs no
        // storage for the 10,000 decisions it may keep.
        EXPECT_EQ(q.reserved(), 0u);
    });
    m.requests.read([](const auto& r) {
        EXPECT_EQ(r.max_entries(), 10'000u);
        EXPECT_EQ(r.entries().capacity(), 10'000u);
        EXPECT_FALSE(r.max_age().has_value());
    });
    m.diffs.read([](const auto& d) {
        EXPECT_EQ(d.snapshot_interval(), 64u);
        EXPECT_TRUE(d.auto_snapshot());
    });
    m.history.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 8u);
        EXPECT_EQ(h.level_capacity(), 64u);
        EXPECT_FALSE(h.merge().has_value());
    });
    // The number follows the built-in policy, so adding or removing a rule there means changing it
    // here as well as in the fixture.
    EXPECT_EQ(m.rules.read([](const auto& r) { return r.capacity(); }), 18u);  // no spare room
    EXPECT_EQ(m.counters, tessik_core::kit::Counters<8>{});
    EXPECT_TRUE(m.tallies.copy().empty());
    EXPECT_TRUE(m.alerts().empty());
}

}  // namespace
