// One byte that is not UTF-8, put inside an attack, must not switch a firewall rule off.
#include "tessik_web/waf_engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

namespace waf = tessik_web::waf_engine;
namespace regex = tessik_core::regex;

struct Case {
    std::uint32_t id;
    std::string_view attack;  // with a 0xFF byte inside the span the rule must cross
};

bool flags(const regex::Regex& re, std::string_view subject) {
    const auto hit = re.is_match(subject);
    EXPECT_TRUE(hit.has_value()) << re.pattern();
    return hit.value_or(false);
}

TEST(WafInvalidBytes, RulesFlagAttacksWithAndWithoutAByteThatIsNotUtf8) {
    const Case cases[] = {
        {941100, "<script \xff src=x>"},
        {941110, "onload=\xff alert(1)"},
        {941160, "<img src=x \xff onerror=alert(1)>"},
        {937100, "<!DOCTYPE x \xff SYSTEM \"file:///etc/passwd\">"},
        {938100, "{{ \xff config.items() }}"},
        {938110, "${ \xff Runtime.getRuntime() }"},
        {940100, "Transfer-Encoding: chunked \xff Content-Length: 4"},
        {942110, "' or \xff 1=1"},
        {942160, "/* \xff */union select"},
    };
    const waf::WafEngine engine;
    for (const auto& c : cases) {
        const auto rule = std::ranges::find(engine.rules, c.id, &waf::WafRule::id);
        ASSERT_NE(rule, engine.rules.end()) << c.id;
        auto without_jit = waf::kMatchOptions;
        without_jit.jit = false;
        const auto interpreted = regex::Regex::compile(rule->expression.pattern(), without_jit).value();
        std::string clean(c.attack);
        clean.erase(clean.find('\xff'), 1);
        for (const regex::Regex* re : {&rule->expression, &interpreted}) {
            EXPECT_TRUE(flags(*re, clean)) << c.id << " on " << clean;
            EXPECT_TRUE(flags(*re, c.attack)) << c.id << " with the byte";
        }
    }
}

// User-Agent headers are read as bytes as well, so their classes are ASCII.
TEST(WafInvalidBytes, UserAgentPatternsReadBytes) {
    const waf::WafEngine engine;
    ASSERT_EQ(engine.user_agents.size(), 7u);
    EXPECT_TRUE(flags(engine.user_agents[0], "\xff\xfe sqlmap/1.7"));
    EXPECT_TRUE(flags(engine.user_agents[5], "curl/8.4"));
    EXPECT_FALSE(flags(engine.user_agents[5], "curl/\xd9\xa3"));  // an Arabic-Indic digit
}

}  // namespace
