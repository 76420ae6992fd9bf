// Which credential rows run over a line feed, and where they stop.
#include "tessik_privacy/pii_scanner.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

namespace pii = tessik_privacy::pii_scanner;

TEST(PiiLineFeeds, PasswordAssignmentAndCredentialInUrlCrossThemWhereTheirClassesAllow) {
    struct Case {
        std::size_t row;  // from 1, in table order
        std::string_view text;
        std::optional<std::string_view> captured;
    };
    const Case cases[] = {
        {40, "password = 'hunter\n2'", "hunter\n2"},  // the quoted value may hold a line feed
        {40, "pwd:\n\"s3cret\"", "s3cret"},           // so may the white space before it
        {40, "password = 'ab\n'", "ab\n"},
        {39, "https://admin:pa\nss@host", "pa\nss"},  // the password part runs over it
        {39, "https://ad\nmin:pass@host", std::nullopt},  // the user part does not
    };
    const pii::PiiScanner scanner;
    for (const auto& c : cases) {
        const auto& row = scanner.patterns()[c.row - 1];
        const auto groups = row.regex.captures(c.text).value();
        if (!c.captured) {
            EXPECT_EQ(groups, std::nullopt) << c.row << " on " << c.text;
            continue;
        }
        ASSERT_TRUE(groups.has_value()) << c.row << " on " << c.text;
        EXPECT_EQ((*groups)[1]->text(c.text), *c.captured) << c.row;
    }
}

}  // namespace
