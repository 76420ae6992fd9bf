// The link scanner's six expressions as compiled, what each one flags and what it lets pass, and the end of the
// process when one does not compile.
#include "tessik_phishing/link_scanner.hpp"

#include <gtest/gtest.h>

#include <tessik_core/regex.hpp>
#include <tessik_testing/golden.hpp>

namespace {

// The expressions the scanner compiled, in order, compared whole with the fixture.
TEST(PhishingTables, LinkExpressionsAsCompiled) {
    const tessik_phishing::link_scanner::LinkScanner scanner;
    golden::Tables t;
    t.add_all("link expressions", scanner.expressions,
              [](const tessik_core::regex::Regex& re) { return golden::row(re.pattern()); });
    golden::expect_fixture(t, "phishing_tables.txt");
}

struct Case {
    std::size_t expression;  // 1-based, as listed
    std::string_view subject;
    bool flagged;
};

TEST(LinkExpressions, FlagTheShapesTheyName) {
    const tessik_phishing::link_scanner::LinkScanner scanner;
    const auto& compiled = scanner.expressions;
    ASSERT_EQ(compiled.size(), 6u);
    for (const Case& c : {
             Case{1, "http://192.168.1.10/login", true},
             Case{1, "https://8.8.8.8", true},
             Case{1, "https://bank.example/login", false},
             Case{1, "http://1234.1.1.1", false},
             Case{2, "data:text/html,<script>", true},
             Case{2, "DATA:  Text/HTML;base64,PHA+", true},
             Case{2, " data:text/html", false},
             Case{2, "xdata:text/html", false},
             Case{3, "http://xn--pple-43d.com", true},
             Case{3, "http://apple.com", false},
             Case{4, "invoice.pdf.exe", true},
             Case{4, "report.docx", false},
             Case{4, "www.example.co.uk", true},  // a plain two-label suffix reads as a double extension
             Case{4, "invoice.pdf.exe ", false},  // only at the very end
             Case{5, "https://user:secret@bank.example", true},
             Case{5, "https://bank.example/@user", false},
             Case{6, "https://site.example/?next=https://evil.example", true},
             Case{6, "https://site.example/?REDIRECT=http://evil.example", true},
             Case{6, "https://site.example/?next=/home", false},
         }) {
        const auto hit = compiled[c.expression - 1].is_match(c.subject);
        ASSERT_TRUE(hit.has_value()) << c.subject;
        EXPECT_EQ(*hit, c.flagged)
            << "expression " << c.expression << " on " << c.subject;
    }
}

TEST(LinkExpressionsDeathTest, AnExpressionThatDoesNotCompileEndsTheProcess) {
    const std::array<std::string_view, 2> patterns{"xn--[a-z0-9]+", "(?i)(unclosed"};
    EXPECT_DEATH(tessik_phishing::link_scanner::LinkScanner{patterns},
                 R"(link scanner: expression 2 \(\(\?i\)\(unclosed\) does not compile: missing closing parenthesis)");
}

}  // namespace
