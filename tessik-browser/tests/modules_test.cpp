// What the URL filter and the script analyser load at construction.
#include "tessik_browser/script_analyzer.hpp"
#include "tessik_browser/url_filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace browser = tessik_browser;

TEST(BrowserModules, UrlFilterHoldsItsLists) {
    const browser::url_filter::UrlFilter filter;
    filter.blocked_hosts.read([](const auto& hosts) {
        EXPECT_EQ(hosts.size(), 12u);
        // The lookup passes a view, which does not convert to std::string by itself, so the set
        // must accept that type directly. As the twelve names differ, finding them all in a set of
        // size 12 means it holds nothing else.
        for (std::string_view h : browser::url_filter::kBlockedHosts) EXPECT_TRUE(hosts.contains(h)) << h;
    });
    // Comparing whole vectors checks order and duplicates too.
    EXPECT_EQ(filter.blocked_categories.copy(), (std::vector<std::string>{"gambling", "adult", "malware", "phishing"}));
    const auto tlds = filter.suspicious_tlds.copy();
    // Ends the test on a wrong size, since front() and back() of an empty vector are undefined.
    ASSERT_EQ(tlds.size(), 13u);
    EXPECT_EQ(tlds.front(), ".tk");
    EXPECT_EQ(tlds.back(), ".bid");
}

TEST(BrowserModules, ScriptAnalyzerHoldsItsRulesInOrder) {
    const browser::script_analyzer::ScriptAnalyzer analyzer;
    const auto rules = analyzer.rules.copy();
    // Must stop the test on a mismatch: a longer list would make the loop index past the table's
    // 30 rows.
    ASSERT_EQ(rules.size(), 30u);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const auto& row = browser::script_analyzer::kScriptRules[i];
        EXPECT_EQ(rules[i].pattern, row.pattern);
        EXPECT_EQ(rules[i].name, row.name);
        EXPECT_EQ(rules[i].severity, row.severity);
    }
}

}  // namespace
