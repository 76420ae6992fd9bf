// The fixture comparison every library's table test stands on: it passes only on the same tables and
// rows, and its failure names each differing row.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <tessik_testing/golden.hpp>

namespace {

golden::Tables sample() {
    golden::Tables t;
    t.add("ports", golden::row(80, "Http", true)).add("ports", golden::row(443u, std::string("Https"), false));
    t.add("names", golden::row("a\tb")).add("names", golden::row(""));
    return t;
}

TEST(Golden, FieldsEscapeAndJoin) {
    EXPECT_EQ(golden::row("x", 1.5, std::optional<int>{}, std::optional<int>{7}, 'c'), "x\t1.5\t-\t7\tc");
    EXPECT_EQ(golden::text("a\\b\n\x01"), "a\\\\b\\n\\x01");
    EXPECT_EQ(golden::field(0.1), "0.1");
}

TEST(Golden, SameTablesPass) { golden::expect_fixture(sample(), "golden_sample.txt"); }

TEST(Golden, EachDifferenceIsNamed) {
    auto changed_row = [] {
        golden::Tables t;
        t.add("ports", golden::row(80, "Http", true)).add("ports", golden::row(443, "Https", true));
        t.add("names", golden::row("a\tb")).add("names", golden::row(""));
        golden::expect_fixture(t, "golden_sample.txt");
    };
    EXPECT_NONFATAL_FAILURE(changed_row(), "[ports] row 2:\n  expected: 443\tHttps\tfalse\n  got:      443\tHttps\ttrue");
    auto missing_row = [] {
        golden::Tables t;
        t.add("ports", golden::row(80, "Http", true));
        t.add("names", golden::row("a\tb")).add("names", golden::row(""));
        golden::expect_fixture(t, "golden_sample.txt");
    };
    EXPECT_NONFATAL_FAILURE(missing_row(), "got:      (no row: the code's table ends here)");
    auto extra_table = [] {
        auto t = sample();
        t.add("extra", golden::row(1));
        golden::expect_fixture(t, "golden_sample.txt");
    };
    EXPECT_NONFATAL_FAILURE(extra_table(), "[extra]: in the code (1 rows), not in the fixture");
    EXPECT_NONFATAL_FAILURE(golden::expect_fixture(sample(), "no_such_fixture.txt"), "cannot read the fixture");
}

}  // namespace
