// The firewall's built-in rule table and User-Agent patterns, as typed in.
#include "tessik_web/waf_engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <tessik_core/regex.hpp>

namespace {

namespace waf = tessik_web::waf_engine;
using tessik_core::regex::Regex;
using tessik_web::types::Severity;

// A match; an engine error fails the test rather than reading as "no match".
bool hits(const Regex& re, std::string_view subject) {
    const auto r = re.is_match(subject);
    EXPECT_TRUE(r.has_value()) << subject;
    return r.value_or(false);
}

TEST(WafRuleTable, CountOrderScoresAndSeverities) {
    const auto& rules = waf::kRules;
    ASSERT_EQ(rules.size(), 37u);
    EXPECT_EQ(rules.front().id, 942100u);
    EXPECT_EQ(rules.front().name, "SQLi: UNION-based injection");
    EXPECT_EQ(rules.back().id, 951100u);
    EXPECT_EQ(rules.back().name, "Upload: Dangerous file extension");

    std::map<std::uint32_t, int> by_score;
    std::set<std::uint32_t> ids;
    for (const auto& r : rules) {
        by_score[r.score] += 1;
        ids.insert(r.id);
        const Severity expected = r.score == 5 ? Severity::Critical : r.score == 4 ? Severity::High : Severity::Medium;
        EXPECT_EQ(r.severity, expected) << r.id;
    }
    EXPECT_EQ(by_score, (std::map<std::uint32_t, int>{{3, 3}, {4, 15}, {5, 19}}));
    EXPECT_EQ(ids.size(), 37u);
}

// Each category code belongs to one family, the prefix of its rules' names.
TEST(WafRuleTable, CategoriesMatchNameFamilies) {
    std::map<std::uint8_t, std::set<std::string>> families;
    std::map<std::uint8_t, int> counts;
    for (const auto& r : waf::kRules) {
        const auto code = static_cast<std::uint8_t>(r.category);
        families[code].insert(std::string(r.name.substr(0, r.name.find(':'))));
        counts[code] += 1;
    }
    const std::map<std::uint8_t, std::set<std::string>> expected_families{
        {0, {"XSS"}},     {1, {"SQLi"}},  {3, {"PathTrav"}},          {4, {"CMDi"}},
        {5, {"SSRF"}},    {7, {"LFI"}},   {8, {"XXE"}},               {9, {"SSTI"}},
        {10, {"LDAP Injection"}},         {11, {"Header Injection"}}, {12, {"Open Redirect"}},
        {13, {"Prototype Pollution"}},    {14, {"HTTP Smuggling"}},   {17, {"Upload"}},
        {18, {"Directory Listing"}},      {19, {"Info Leak"}},
    };
    EXPECT_EQ(families, expected_families);
    EXPECT_EQ(counts, (std::map<std::uint8_t, int>{{0, 7}, {1, 9}, {3, 2}, {4, 3}, {5, 3}, {7, 1}, {8, 2}, {9, 2},
                                                   {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {17, 1}, {18, 1},
                                                   {19, 1}}));
}

TEST(WafRuleTable, TargetListsInStoredOrder) {
    auto codes = [](std::uint32_t id) {
        const auto& r = *std::ranges::find(waf::kRules, id, &waf::RuleRow::id);
        std::vector<int> out;
        for (waf::Target t : r.targets) out.push_back(static_cast<int>(t));
        return out;
    };
    EXPECT_EQ(codes(942100), (std::vector<int>{0, 1, 6}));
    EXPECT_EQ(codes(930100), (std::vector<int>{0, 6}));
    EXPECT_EQ(codes(937100), (std::vector<int>{1}));
    EXPECT_EQ(codes(940100), (std::vector<int>{2}));
    EXPECT_EQ(codes(943100), (std::vector<int>{0, 6, 2}));
    EXPECT_EQ(codes(950110), (std::vector<int>{0}));
    EXPECT_EQ(codes(951100), (std::vector<int>{0, 2}));
}

struct Probe {
    std::uint32_t id;
    std::string_view hit;
    std::string_view miss;
};

// One request fragment per rule that it must flag, and one it must let pass; both show the
// pattern reads as typed (weak spots included).
TEST(WafRuleTable, EachCompiledRuleFlagsItsAttack) {
    const std::vector<Probe> probes{
        {942100, "1 UNION ALL SELECT name", "union of workers"},
        {942110, "' or 'a'='a'", "order now"},
        {942120, "1; DROP TABLE users", "drop us a line"},
        {942130, "pg_sleep(5)", "sleep well"},
        {942140, "extractvalue(1,concat(0x7e))", "extract value"},
        {942150, "select * from information_schema.tables", "system tables"},
        {942160, "/**/union select", "/**/UNION SELECT"},  // case-sensitive
        {942170, "0xDEADBEEF", "0x1234"},
        {942180, "exec xp_cmdshell", "execute order"},
        {941100, "<script src=x>", "scripted"},
        {941110, "onload=alert(1)", "online"},
        {941120, "JavaScript :alert(1)", "java script"},
        {941130, "data:text/html,<b>", "data: text"},
        {941140, "document . cookie", "documentation"},
        {941150, "setTimeout('x')", "setTimeout(fn)"},
        {941160, "<img src=x onerror=alert(1)>", "<img src=x>"},
        {932100, "; cat /etc/passwd", "; CAT /etc/passwd"},  // case-sensitive
        {932110, "$(id)", "costs $5"},
        {932120, "system('ls')", "systematic"},
        {930100, "../../etc", "../etc"},
        {930110, "/etc/passwd", "/etc/motd"},
        {930120, "php://filter/resource=x", "php is fun"},
        {934100, "http://169.254.169.254/latest", "169.254.0.1"},
        {934110, "http://127.0.0.1:8080", "http://128.0.0.1"},
        {934120, "gopher://host", "gophers"},
        {937100, "<!DOCTYPE x SYSTEM \"file:///etc/passwd\">", "<!DOCTYPE html>"},
        {937110, "<!ENTITY % xxe SYSTEM", "<!ENTITY xxe SYSTEM"},
        {938100, "{{config.items()}}", "{{ name }}"},
        {938110, "${Runtime.getRuntime()}", "${user.name}"},
        {939100, "next=https://evil.example", "next=/home"},
        {940100, "Transfer-Encoding: chunked; Content-Length: 4", "Content-Length: 4"},
        {943100, "%0d%0aSet-Cookie", "%0D%0ASet-Cookie"},  // lower-case escapes only
        {944100, "*)(|(uid=*))", "(uid=admin)"},
        {945100, "__proto__[admin]=1", "prototype"},
        {950100, "/actuator/env", "/home"},
        {950110, "config.bak", "backup plan"},
        {951100, "shell.php5", "photo.png"},
    };
    const waf::WafEngine engine;
    ASSERT_EQ(engine.rules.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const auto& rule = engine.rules[i];
        ASSERT_EQ(rule.id, probes[i].id);
        EXPECT_TRUE(hits(rule.expression, probes[i].hit)) << rule.id << " on " << probes[i].hit;
        EXPECT_FALSE(hits(rule.expression, probes[i].miss)) << rule.id << " on " << probes[i].miss;
    }
}

TEST(WafRuleTable, UserAgentPatternsFlagTheirToolsInOrder) {
    const std::array<std::string_view, 7> agents{
        "sqlmap/1.7", "Burp Suite Pro", "gobuster/3.6", "Hydra v9", "Cobalt Strike beacon", "curl/8.4.0",
        "HeadlessChrome/120",
    };
    const waf::WafEngine engine;
    ASSERT_EQ(engine.user_agents.size(), agents.size());
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const auto& re = engine.user_agents[i];
        EXPECT_EQ(re.pattern(), waf::kUserAgentPatterns[i]);
        EXPECT_TRUE(hits(re, agents[i])) << agents[i];
        EXPECT_FALSE(hits(re, "Mozilla/5.0 (X11; Linux x86_64) Firefox/120.0")) << i;
    }
}

}  // namespace
