// The browser library's built-in tables, as typed in.
#include "tessik_browser/script_analyzer.hpp"
#include "tessik_browser/url_filter.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace browser = tessik_browser;
using browser::types::Severity;

TEST(BrowserTables, UrlFilterLists) {
    const auto& hosts = browser::url_filter::kBlockedHosts;
    EXPECT_EQ(hosts.size(), 12u);
    EXPECT_EQ(std::ranges::count_if(hosts, [](std::string_view h) { return h.starts_with('.'); }), 2);
    EXPECT_EQ(std::ranges::count_if(hosts, [](std::string_view h) {
                  return h.ends_with(".example") || h.ends_with(".invalid");
              }),
              8);
    EXPECT_EQ(browser::url_filter::kBlockedCategories,
              (std::array<std::string_view, 4>{"gambling", "adult", "malware", "phishing"}));
    const auto& tlds = browser::url_filter::kSuspiciousTlds;
    EXPECT_EQ(tlds.size(), 13u);
    EXPECT_EQ(tlds.front(), ".tk");
    EXPECT_EQ(tlds.back(), ".bid");
    EXPECT_TRUE(std::ranges::all_of(tlds, [](std::string_view t) { return t.starts_with('.'); }));
}

TEST(BrowserTables, ScriptRulesCountFirstLastAndSeverities) {
    const auto& rules = browser::script_analyzer::kScriptRules;
    ASSERT_EQ(rules.size(), 30u);
    EXPECT_EQ(rules.front().pattern, "document.cookie");
    EXPECT_EQ(rules.front().name, "xss_cookie_theft");
    EXPECT_EQ(rules.front().severity, Severity::Critical);
    EXPECT_EQ(rules.back().pattern, "pointer-events:none");
    EXPECT_EQ(rules.back().name, "clickjack_pointer");
    EXPECT_EQ(rules.back().severity, Severity::Medium);

    using browser::script_analyzer::ScriptRuleRow;
    auto count = [&](Severity s) { return std::ranges::count(rules, s, &ScriptRuleRow::severity); };
    EXPECT_EQ(count(Severity::Critical), 4);
    EXPECT_EQ(count(Severity::High), 10);
    EXPECT_EQ(count(Severity::Medium), 13);
    EXPECT_EQ(count(Severity::Low), 3);

    // The quoted and escaped patterns, character for character.
    EXPECT_EQ(rules[7].pattern, "settimeout(\"");
    EXPECT_EQ(rules[10].pattern, "\\x");
    EXPECT_EQ(rules[20].pattern, "addeventlistener(\"keydown\"");
    EXPECT_EQ(rules[22].pattern, "addeventlistener(\"keyup\"");
    EXPECT_TRUE(std::ranges::all_of(rules, [](const auto& r) {
        return std::ranges::none_of(r.pattern, [](char c) { return c >= 'A' && c <= 'Z'; });
    }));
}

}  // namespace
