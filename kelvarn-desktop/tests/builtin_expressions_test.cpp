// Every built-in expression, as its module compiles it, over ordinary documents and over attacks
// followed by ordinary text: the search answers and never runs out of steps. With machine code (as
// the modules compile them) and with the interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <tessik_core/regex.hpp>
#include <tessik_email/dlp_scanner.hpp>
#include <tessik_phishing/link_scanner.hpp>
#include <tessik_privacy/pii_scanner.hpp>
#include <tessik_testing/documents.hpp>
#include <tessik_web/waf_engine.hpp>

namespace {

namespace regex = tessik_core::regex;
namespace waf = tessik_web::waf_engine;
namespace dlp = tessik_email::dlp_scanner;

regex::Regex compiled(std::string_view pattern, regex::Options options) {
    auto re = regex::Regex::compile(pattern, options);
    EXPECT_TRUE(re.has_value()) << pattern;
    return std::move(*re);
}

struct Expression {
    std::string name;  // module and rule
    const regex::Regex* re;
};

// Every expression the modules build: as they built it (with machine code), or compiled again from
// its pattern with the module's options for the interpreter. The mail rules are compiled as their
// scanner declares it would match them.
struct Builtins {
    explicit Builtins(bool jit) {
        own.reserve(100);  // never reallocated: `all` points into it
        const auto add = [&](std::string name, const regex::Regex& built, regex::Options options) {
            options.jit = false;
            if (!jit) own.push_back(compiled(built.pattern(), options));
            all.push_back({std::move(name), jit ? &built : &own.back()});
        };
        for (const auto& rule : firewall.rules) add("waf " + std::to_string(rule.id), rule.expression, waf::kMatchOptions);
        for (std::size_t i = 0; i < firewall.user_agents.size(); ++i) {
            add("waf user-agent " + std::to_string(i + 1), firewall.user_agents[i], waf::kMatchOptions);
        }
        for (const auto& p : pii.patterns()) add("pii " + std::string(p.name), p.regex, {});
        for (std::size_t i = 0; i < links.expressions.size(); ++i) add("link " + std::to_string(i + 1), links.expressions[i], {});
        for (const auto& rule : mail.rules) {
            regex::Options options = dlp::kDlpMatchOptions;
            options.jit = jit;
            own.push_back(compiled(rule.pattern, options));
            all.push_back({"dlp " + rule.name, &own.back()});
        }
    }

    const waf::WafEngine firewall;
    const tessik_privacy::pii_scanner::PiiScanner pii;
    const tessik_phishing::link_scanner::LinkScanner links;
    const dlp::DlpScanner mail;
    std::vector<regex::Regex> own;
    std::vector<Expression> all;
};

class BuiltinExpressions : public testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Jit, BuiltinExpressions, testing::Bool(),
                         [](const auto& info) { return info.param ? "Jit" : "Interpreter"; });

TEST_P(BuiltinExpressions, OrdinaryDocumentsNeverRunOutOfSteps) {
    const Builtins builtins(GetParam());
    ASSERT_EQ(builtins.all.size(), 37u + 7u + 40u + 6u + 7u);
    for (const auto& document : documents::ordinary()) {
        ASSERT_GE(document.text.size(), 50'000u);
        for (const auto& e : builtins.all) {
            const auto one = e.re->find(document.text);
            EXPECT_TRUE(one.has_value()) << e.name << " on the " << document.name;
            const auto all = e.re->find_all(document.text);
            ASSERT_TRUE(all.has_value()) << e.name << " on the " << document.name;
            // The walk agrees with the single search on where the first match is.
            if (one && *one) {
                EXPECT_EQ(all->front(), **one) << e.name << " on the " << document.name;
            }
        }
    }
}

// A long page of links (700 KB: past where machine code stops looking ahead for a code unit every
// match needs, such as the '@' of a credential): with machine code and without, every expression
// answers, and the same.
TEST(BuiltinExpressions, BothFormsAgreeOnALongPageOfLinks) {
    std::string page;
    while (page.size() < 700'000) page += "<li><a href=\"https://example.org/api/fs.html#fs_access\">Note: see fs.access()</a></li>\n";
    const Builtins jit(true);
    const Builtins interpreter(false);
    for (std::size_t i = 0; i < jit.all.size(); ++i) {
        const std::string& name = jit.all[i].name;
        const auto one = jit.all[i].re->find(page);
        const auto all = jit.all[i].re->find_all(page);
        const auto one_again = interpreter.all[i].re->find(page);
        const auto all_again = interpreter.all[i].re->find_all(page);
        EXPECT_TRUE(one && all) << name << " with machine code";
        EXPECT_TRUE(one_again && all_again) << name << " without machine code";
        if (one && all && one_again && all_again) {
            EXPECT_EQ(*one, *one_again) << name;
            EXPECT_EQ(*all, *all_again) << name;
        }
    }
}

// Every one of them is of the kinds known right in machine code: a construct of another kind in any of
// them would send it to the interpreter, which is several times slower.
TEST(BuiltinExpressions, EveryOneRunsAsMachineCode) {
    if (!compiled("a", {}).machine_code()) GTEST_SKIP() << "no machine code on this platform";
    const Builtins builtins(true);
    ASSERT_EQ(builtins.all.size(), 97u);
    std::vector<std::string> interpreted;
    for (const auto& e : builtins.all) {
        if (!e.re->machine_code()) interpreted.push_back(e.name + ": " + e.re->pattern());
    }
    EXPECT_EQ(interpreted, std::vector<std::string>{});
}

// An attack at the start of a line that runs on for 3 KB of ordinary text is still found, where it
// was found alone.
TEST_P(BuiltinExpressions, AttacksFollowedByOrdinaryTextStillMatch) {
    struct Attack {
        std::string_view rule;
        std::string_view text;
        std::size_t start = 0;  // of the match
    };
    const Attack attacks[] = {
        {"waf 942110", "' or 1=1 "},
        {"waf 942160", "/**/union select "},
        {"waf 941110", "<body onload=alert(1)> ", 6},
        {"waf 941160", "<img src=x onerror=alert(1)> "},
        {"waf 937100", "<!DOCTYPE x SYSTEM \"file:///etc/passwd\"> "},
        {"waf 938100", "{{config.items()}} "},
        {"waf 938110", "${Runtime.getRuntime().exec('id')} "},
        {"waf 940100", "Transfer-Encoding: chunked; Content-Length: 4 "},
        {"waf 945100", "Object.assign(target, source.__proto__) "},
        {"dlp Private Key", "BEGIN RSA PRIVATE KEY "},
        {"dlp Bank Account", "account number 12345678 "},
        {"pii Credential in URL", "https://admin:hunter22@intranet ", 5},
        {"pii Password Assignment", "password = 'hunter22' "},
        {"link 5", "https://admin:hunter22@intranet ", 5},
    };
    const std::string json = documents::json_reply();
    const std::string tail = json.substr(json.size() - 3'000);  // one line, no line feed
    const Builtins builtins(GetParam());
    for (const auto& attack : attacks) {
        const auto e = std::ranges::find(builtins.all, attack.rule, &Expression::name);
        ASSERT_NE(e, builtins.all.end()) << attack.rule;
        for (const std::string& subject : {std::string(attack.text), std::string(attack.text) + tail}) {
            const auto found = e->re->find(subject);
            ASSERT_TRUE(found.has_value()) << attack.rule << " with " << subject.size() << " bytes";
            ASSERT_TRUE(found->has_value()) << attack.rule << " with " << subject.size() << " bytes";
            EXPECT_EQ((*found)->start, attack.start) << attack.rule << " with " << subject.size() << " bytes";
        }
    }
}

}  // namespace
