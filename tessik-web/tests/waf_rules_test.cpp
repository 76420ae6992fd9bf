// The firewall's built-in rules and User-Agent patterns as compiled, and what each one flags.
#include "tessik_web/waf_engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>
#include <tessik_core/regex.hpp>
#include <tessik_testing/golden.hpp>

namespace {

namespace waf = tessik_web::waf_engine;
using tessik_core::regex::Regex;
using tessik_web::types::Severity;

// A match; an engine error fails the test rather than reading as "no match".
bool hits(const Regex& re, std::string_view subject) {
    const auto r = re.is_match(subject);
    EXPECT_TRUE(r.has_value()) << subject;
    // EXPECT_TRUE does not stop the function, so an engine error still needs a value to return.
    // That false would satisfy a caller expecting no match, which is why the check above has to
    // record the failure itself.
    return r.value_or(false);
}

// Every rule as the engine compiled it, with every field, and the User-Agent patterns, compared
// whole with the fixture.
TEST(WafRuleTable, RulesAndUserAgentPatternsAsCompiled) {
    const waf::WafEngine engine;
    golden::Tables t;
    t.add_all("rules", engine.rules, [](const waf::WafRule& r) {
        std::string targets;
        // Targets are written as their enum numbers, with a comma before each one but the first:
        // values 0 and 2 would give "0,2". Renumbering the enum therefore changes the fixture's
        // rows.
        for (waf::Target c : r.targets) targets += fmt::format("{}{}", targets.empty() ? "" : ",", static_cast<int>(c));
        // The hits and on fields are read from an engine that has handled no requests, so the
        // fixture also pins their starting values.
        return golden::row(r.id, r.name, r.expression.pattern(), r.score, severity_name(r.severity), r.category,
                           targets, r.hits, r.on);
    });
    t.add_all("user-agent patterns", engine.user_agents, [](const Regex& re) { return golden::row(re.pattern()); });
    golden::expect_fixture(t, "web_tables.txt");
}

// Pairs a rule id with a fragment its expression must match and one it must not. The views own
// nothing; here they point at string literals, which outlive the table.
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
    // Equal sizes keep the indexing below in range and mean that a new built-in rule needs a probe
    // of its own before this test passes.
    ASSERT_EQ(engine.rules.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const auto& rule = engine.rules[i];
        // Stops at the first id out of step, because every later probe could then be tried against
        // the wrong rule.
        ASSERT_EQ(rule.id, probes[i].id);
        // Only the compiled expression is tried; the rule's targets, score and on switch play no
        // part in the result.
        EXPECT_TRUE(hits(rule.expression, probes[i].hit)) << rule.id << " on " << probes[i].hit;
        EXPECT_FALSE(hits(rule.expression, probes[i].miss)) << rule.id << " on " << probes[i].miss;
    }
}

// Agent i is tried against pattern i alone, so reordering the patterns means reordering this list.
// Whether another pattern would match the same agent is not checked.
TEST(WafRuleTable, UserAgentPatternsFlagTheirToolsInOrder) {
    const std::array<std::string_view, 7> agents{
        "sqlmap/1.7", "Burp Suite Pro", "gobuster/3.6", "Hydra v9", "Cobalt Strike beacon", "curl/8.4.0",
        "HeadlessChrome/120",
    };
    const waf::WafEngine engine;
    ASSERT_EQ(engine.user_agents.size(), agents.size());
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const auto& re = engine.user_agents[i];
        EXPECT_TRUE(hits(re, agents[i])) << agents[i];
        // An ordinary browser string must match none of the patterns. The agent is the same on
        // each pass, so the message gives the pattern's index instead.
        EXPECT_FALSE(hits(re, "Mozilla/5.0 (X11; Linux x86_64) Firefox/120.0")) << i;
    }
}

}  // namespace
