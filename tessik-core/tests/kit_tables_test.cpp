// Built-in tables: enumeration names from one table, rows loaded into containers, rules a constructor
// skipped, and the text helpers the tables are normalised with.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_core/diagnostics.hpp"
#include "tessik_core/kit/enum_table.hpp"
#include "tessik_core/kit/hash.hpp"
#include "tessik_core/kit/holders.hpp"
#include "tessik_core/kit/skip_record.hpp"
#include "tessik_core/kit/tables.hpp"
#include "tessik_core/text.hpp"

namespace {

namespace kit = tessik_core::kit;

enum class Colour : std::uint8_t { Red, Green, Blue };
constexpr auto kColours = kit::enum_table<Colour>({{Colour::Red, "Red"}, {Colour::Green, "Green"}, {Colour::Blue, "Blue"}});

TEST(KitEnumTable, NamesAndCountFromOneTable) {
    static_assert(kColours.size() == 3);
    static_assert(kColours.name(Colour::Blue) == "Blue");
    EXPECT_EQ(kColours.name(static_cast<Colour>(3)), "");  // a byte outside the table has no name
    EXPECT_EQ(kColours.find("Green"), Colour::Green);
    EXPECT_FALSE(kColours.find("green").has_value());
}

struct Row {
    std::string_view key;
    int value;
};
constexpr std::array<Row, 3> kRows{{{"a", 1}, {"b", 2}, {"a", 3}}};
constexpr std::array<std::string_view, 3> kNames{"x", "y", "x"};

TEST(KitTables, LoadsListsSetsAndMapsWithRoomForEveryRow) {
    std::vector<std::string> list;
    kit::load(list, kNames, [](std::string_view n) { return std::string(n); });
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y", "x"}));  // a list keeps every row, in order
    EXPECT_GE(list.capacity(), 3u);

    kit::Locked<kit::Set<std::string>> set;
    kit::load(set, kNames);
    EXPECT_EQ(set.copy(), (kit::Set<std::string>{"x", "y"}));  // a set keeps a repeated row once

    kit::Locked<kit::Map<std::string, int>> map;
    kit::load(map, kRows, [](const Row& r) { return std::pair{r.key, r.value}; });
    const auto got = map.copy();
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(got.at("a"), 3);  // a later row with the same key replaces the earlier one
    EXPECT_EQ(got.at("b"), 2);
}

TEST(KitSkipRecord, KeepsEachSkippedRuleAndWarnsWhenASinkIsInstalled) {
    kit::SkipRecord record;
    record.add("942100", "missing )", "probe::waf", "rule 942100 skipped");  // no sink yet: only the record keeps it
    std::vector<std::string> warnings;
    tessik_core::set_warning_sink(
        [&](std::string_view target, std::string_view m) { warnings.push_back(std::string(target) + " " + std::string(m)); });
    record.add("3", "quantifier does not follow a repeatable item", "probe::bots", "pattern 3 skipped");
    tessik_core::set_warning_sink(nullptr);
    record.add("942200", "bad escape", "probe::waf", "rule 942200 skipped");
    EXPECT_EQ(record.entries(), (std::vector<kit::SkippedRule>{{"942100", "missing )"},
                                                                {"3", "quantifier does not follow a repeatable item"},
                                                                {"942200", "bad escape"}}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"probe::bots pattern 3 skipped"}));
}

TEST(KitFatal, WritesTheMessageAndAborts) {
    EXPECT_DEATH(tessik_core::fatal("built-in matcher failed to build"), "built-in matcher failed to build");
}

TEST(KitMaxAge, SecondsSaturateAtTheLongestDuration) {
    using tessik_core::pruning::Duration;
    using namespace std::chrono_literals;
    struct Case {
        std::uint64_t seconds;
        Duration age;
    };
    const Case cases[] = {
        {0, 0s},
        {2'592'000, 2'592'000s},
        {9'223'372'036, 9'223'372'036s},  // the largest whole number of seconds that fits
        {9'223'372'037, Duration::max()},
        {std::numeric_limits<std::uint64_t>::max(), Duration::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::max_age_from_seconds(c.seconds), c.age) << c.seconds;
    kit::Pruned<int> storage(100'000, kit::max_age_from_seconds(std::numeric_limits<std::uint64_t>::max()));
    storage.read([](const auto& p) { EXPECT_EQ(*p.max_age(), Duration::max()); });
}

// Keys that outside input can choose are hashed with the process's seed in every holder, as in the caches.
TEST(KitHolders, MapsHashWithTheProcessSeed) {
    using Seeded = kit::SeededHash;
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(tessik_core::PruningMap<std::string, int>(1, std::nullopt).entries().get())>::hasher, Seeded>);
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(tessik_core::DifferentialStore<std::string, int>().current())>::hasher, Seeded>);
    const tessik_core::SparseMatrix<std::string, std::string, double> matrix(0.0);
    EXPECT_EQ(matrix.get("a", "b"), 0.0);
    auto store = tessik_core::DedupStore<std::string, std::string>::with_capacity(2);
    store.insert("k", "v");
    EXPECT_EQ(*store.get("k"), "v");
}

TEST(Text, AsciiLowerAndWhiteSpaceRemoval) {
    namespace text = tessik_core::text;
    EXPECT_EQ(text::ascii_lower(".RYK .Conti \xC3\x89TAT"), ".ryk .conti \xC3\x89tat");  // É stays: ASCII only
    EXPECT_EQ(text::remove_white_space(" GB82\tWEST\xC2\xA0" "1234\xE2\x80\x83" "5698\n7654 32 "), "GB82WEST12345698765432");
    EXPECT_EQ(text::remove_white_space("a\xFF b"), "a\xFF" "b");  // invalid bytes are kept as they are
    EXPECT_EQ(text::remove_white_space(""), "");
}

}  // namespace
