// The firewall as built: its compiled rules and settings, and what it does with a pattern that does
// not compile.
#include "tessik_web/waf_engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tessik_core/diagnostics.hpp>

namespace {

namespace waf = tessik_web::waf_engine;

// Collects the rule ids in engine order, so one comparison shows both which rules were kept and
// their sequence.
std::vector<std::uint32_t> ids(const waf::WafEngine& e) {
    std::vector<std::uint32_t> out;
    for (const auto& r : e.rules) out.push_back(r.id);
    return out;
}

TEST(WafEngine, BuiltInRulesAllCompile) {
    const waf::WafEngine engine;
    EXPECT_EQ(engine.rules.size(), waf::kRules.size());
    EXPECT_EQ(engine.user_agents.size(), waf::kUserAgentPatterns.size());
    EXPECT_TRUE(engine.skipped.entries().empty());
}

TEST(WafEngine, SettingsAsBuilt) {
    const waf::WafEngine engine;
    EXPECT_EQ(engine.max_requests, 100);
    EXPECT_EQ(engine.window_seconds, 60);
    EXPECT_EQ(engine.max_uri_bytes, 8'192);
    EXPECT_EQ(engine.max_body_bytes, 10'485'760);
    EXPECT_EQ(engine.max_header_bytes, 16'384);
    EXPECT_EQ(engine.block_score, 5);
    EXPECT_EQ(engine.warn_score, 3);
    EXPECT_EQ(engine.counters, (tessik_core::kit::Counters<4>{}));
    EXPECT_TRUE(engine.clients.copy().empty());
    EXPECT_TRUE(engine.request_scores.copy().empty());
    EXPECT_TRUE(engine.enabled);
}

// A rule that does not compile is left out, the others keep their order, and the skip is recorded
// with the engine's message and sent to the log.
TEST(WafEngine, BadRulePatternIsSkippedAndRecorded) {
    std::vector<std::string> logged;
    // The sink holds a reference to the local vector, so it must not stay installed after this
    // test returns.
    tessik_core::set_warning_sink([&](std::string_view target, std::string_view message) {
        logged.push_back(std::string(target) + ": " + std::string(message));
    });
    // Works on a copy of the built-in rows, so the change below reaches no other test.
    auto rows = std::vector<waf::RuleRow>(waf::kRules.begin(), waf::kRules.end());
    rows[1].pattern = "(?i)(unclosed";
    const waf::WafEngine engine(rows);
    // Cleared before the first ASSERT, because a failing ASSERT returns at once and would leave
    // the sink pointing at a destroyed vector.
    tessik_core::set_warning_sink({});

    ASSERT_EQ(engine.rules.size(), 36u);
    // The expected list is the full engine's ids with position 1 removed, the row broken above.
    // Comparing whole lists also catches a change of order.
    auto expected = ids(waf::WafEngine{});
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(ids(engine), expected);
    EXPECT_EQ(engine.user_agents.size(), 7u);

    const auto skipped = engine.skipped.entries();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].rule, "942110");
    EXPECT_NE(skipped[0].message.find("missing closing parenthesis"), std::string::npos) << skipped[0].message;
    ASSERT_EQ(logged.size(), 1u);
    // Only the target and the engine's own prefix are fixed here; the regex library's wording
    // follows them.
    EXPECT_TRUE(logged[0].starts_with("tessik_web::waf_engine: WAF rule 942110 left out: ")) << logged[0];
}

TEST(WafEngine, BadUserAgentPatternIsSkippedByPosition) {
    auto agents = std::vector<std::string_view>(waf::kUserAgentPatterns.begin(), waf::kUserAgentPatterns.end());
    agents[2] = "(?i)[unclosed";
    const waf::WafEngine engine(waf::kRules, agents);
    EXPECT_EQ(engine.rules.size(), 37u);
    // The index 2 read below needs at least three entries, so a wrong size stops the test here.
    ASSERT_EQ(engine.user_agents.size(), 6u);
    EXPECT_EQ(engine.user_agents[1].pattern(), waf::kUserAgentPatterns[1]);
    // Input index 2 was dropped, so input pattern 3 now sits in slot 2, while slot 1, ahead of the
    // gap, is unchanged.
    EXPECT_EQ(engine.user_agents[2].pattern(), waf::kUserAgentPatterns[3]);
    const auto skipped = engine.skipped.entries();
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].rule, "user-agent 3");
    EXPECT_FALSE(skipped[0].message.empty());
}

}  // namespace
