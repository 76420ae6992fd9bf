// One byte that is not UTF-8 inside leaked data must not hide it from the mail DLP rules.
#include "tessik_email/dlp_scanner.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace dlp = tessik_email::dlp_scanner;
namespace regex = tessik_core::regex;

TEST(DlpInvalidBytes, RulesFindTheirDataWithAndWithoutAByteThatIsNotUtf8) {
    struct Case {
        std::size_t rule;         // from 1, in table order
        std::string_view leaked;  // with a 0xFF byte inside the span the rule must cross
    };
    const Case cases[] = {
        {5, "-----BEGIN \xff RSA PRIVATE KEY-----"},
        {7, "account \xff number 12345678"},
    };
    for (const auto& c : cases) {
        std::string clean(c.leaked);
        clean.erase(clean.find('\xff'), 1);
        for (const bool jit : {true, false}) {
            auto options = dlp::kDlpMatchOptions;
            options.jit = jit;
            const auto re = regex::Regex::compile(dlp::kDlpRules[c.rule - 1].pattern, options).value();
            EXPECT_EQ(re.is_match(clean), true) << c.rule;
            EXPECT_EQ(re.is_match(c.leaked), true) << c.rule << " with the byte, jit " << jit;
        }
    }
}

}  // namespace
