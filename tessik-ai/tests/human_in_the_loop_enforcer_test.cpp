// The approval enforcer: its built-in policy and the holders it builds for requests.
#include "tessik_ai/human_in_the_loop_enforcer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace hitl = tessik_ai::human_in_the_loop_enforcer;
using hitl::PolicyRule;

TEST(HumanInTheLoopPolicy, EighteenRulesInTableOrder) {
    const hitl::HumanInTheLoopEnforcer m;
    const auto rules = m.rules.copy();
    ASSERT_EQ(rules.size(), 18u);
    EXPECT_EQ(rules.front(), (PolicyRule{std::nullopt, "delete_all", "Mass deletion", std::nullopt, false, 5}));
    EXPECT_EQ(rules[3].action, "rm -rf");
    EXPECT_EQ(rules[4], (PolicyRule{1000.0, "financial_transfer", "Financial transfer", 3, true, 4}));
    EXPECT_EQ(rules.back(), (PolicyRule{std::nullopt, "search", "Search operation", std::nullopt, false, 1}));

    std::map<int, int> per_level;
    std::vector<std::string> with_amount, with_reason, without_limit;
    for (const auto& r : rules) {
        per_level[r.level] += 1;
        if (r.amount_threshold) with_amount.push_back(r.action);
        if (r.requires_reason) with_reason.push_back(r.action);
        if (!r.limit) without_limit.push_back(r.action);
    }
    EXPECT_EQ(per_level, (std::map<int, int>{{1, 2}, {2, 2}, {3, 5}, {4, 5}, {5, 4}}));
    EXPECT_EQ(with_amount, std::vector<std::string>{"financial_transfer"});
    EXPECT_EQ(with_reason,
              (std::vector<std::string>{"financial_transfer", "send_email", "api_key_create", "deploy", "publish"}));
    EXPECT_EQ(without_limit, (std::vector<std::string>{"delete_all", "format_disk", "drop_database", "rm -rf",
                                                       "file_read", "search"}));
}

TEST(HumanInTheLoopHolders, QueuesAndMapsSizedButEmpty) {
    const hitl::HumanInTheLoopEnforcer m;
    m.pending.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 1'000u);
        EXPECT_TRUE(q.empty());
    });
    m.decided.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 10'000u);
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
    EXPECT_EQ(m.approval_timeout_secs, 300u);
    EXPECT_EQ(m.counters, tessik_core::kit::Counters<8>{});
    EXPECT_TRUE(m.enabled);
    EXPECT_TRUE(m.notify_reviewers);
    EXPECT_FALSE(m.auto_approve_reads);
    EXPECT_TRUE(m.tallies.copy().empty());
    EXPECT_TRUE(m.alerts().empty());
}

}  // namespace
