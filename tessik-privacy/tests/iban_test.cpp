// The IBAN row as the scanner compiles it, and its validator, on whole IBANs of several lengths.
#include "tessik_privacy/pii_scanner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

namespace pii = tessik_privacy::pii_scanner;

struct IbanCase {
    std::string_view text;
    std::optional<std::string_view> found;  // the captured value; none: no match
    bool valid;                             // what the validator says of it
};

void PrintTo(const IbanCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IbanRow : public testing::TestWithParam<IbanCase> {};

TEST_P(IbanRow, FindsTheWholeIbanAndTheCheckDigitsDecide) {
    static const pii::PiiScanner scanner;
    const auto& patterns = scanner.patterns();
    const auto row = std::ranges::find(patterns, std::string_view("IBAN"), &pii::PiiPattern::name);
    ASSERT_NE(row, patterns.end());
    const auto& c = GetParam();
    const auto groups = row->regex.captures(c.text).value();
    if (!c.found) {
        EXPECT_EQ(groups, std::nullopt);
        return;
    }
    ASSERT_TRUE(groups.has_value());
    const std::string_view value = (*groups)[1]->text(c.text);
    EXPECT_EQ(value, *c.found);
    EXPECT_EQ(row->validator(value), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IbanRow,
    testing::Values(
        IbanCase{"GB82WEST12345698765432", "GB82WEST12345698765432", true},                   // 22
        IbanCase{"pay to GB82 WEST 1234 5698 7654 32.", "GB82 WEST 1234 5698 7654 32", true},
        IbanCase{"DE89370400440532013000", "DE89370400440532013000", true},                   // 22
        IbanCase{"IBAN: DE89 3704 0044 0532 0130 00 EUR", "DE89 3704 0044 0532 0130 00", true},
        IbanCase{"FR1420041010050500013M02606", "FR1420041010050500013M02606", true},         // 27
        IbanCase{"FR14 2004 1010 0505 0001 3M02 606", "FR14 2004 1010 0505 0001 3M02 606", true},
        IbanCase{"NO9386011117947", "NO9386011117947", true},                                 // 15
        IbanCase{"(NO93 8601 1117 947)", "NO93 8601 1117 947", true},
        IbanCase{"MT84MALT011000012345MTLCAST001S", "MT84MALT011000012345MTLCAST001S", true},  // 31
        IbanCase{"GB82 WEST 1234 5698 7654 33", "GB82 WEST 1234 5698 7654 33", false},        // check digits
        IbanCase{"GB82WEST12345698765433", "GB82WEST12345698765433", false},
        IbanCase{"gb82 WEST 1234 5698 7654 32", std::nullopt, false},                        // lower-case country
        IbanCase{"NO93 8601 111", std::nullopt, false},                                      // too short to match
        IbanCase{"XX00 1234 5678 90", "XX00 1234 5678 90", false}));                          // 14 characters

}  // namespace
