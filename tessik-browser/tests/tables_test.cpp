// The URL filter's lists and the script analyser's rules, as the modules hold them after `new`,
// compared whole with the fixture.
#include "tessik_browser/script_analyzer.hpp"
#include "tessik_browser/url_filter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_testing/golden.hpp>

namespace {

namespace browser = tessik_browser;

TEST(BrowserTables, ListsAndRulesAsBuilt) {
    const browser::url_filter::UrlFilter filter;
    const browser::script_analyzer::ScriptAnalyzer analyzer;
    golden::Tables t;
    t.add_sorted("blocked host set, sorted", filter.blocked_hosts.copy());
    t.add_all("blocked categories", filter.blocked_categories.copy());
    t.add_all("suspicious top-level domains", filter.suspicious_tlds.copy());
    t.add_all("script rules", analyzer.rules.copy(), [](const browser::script_analyzer::ScriptRule& r) {
        return golden::row(r.pattern, r.name, severity_name(r.severity));
    });
    golden::expect_fixture(t, "browser_tables.txt");
}

}  // namespace
