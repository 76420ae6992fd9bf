// Compiling a built-in rule through the skip record: kept when it compiles, recorded and logged
// when it does not.
#include "tessik_core/kit/skip_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessik_core/diagnostics.hpp"

namespace {

namespace kit = tessik_core::kit;
namespace regex = tessik_core::regex;

TEST(KitSkipRecordCompile, KeepsWhatCompilesAndRecordsWhatDoesNot) {
    std::vector<std::string> warnings;
    tessik_core::set_warning_sink(
        [&](std::string_view target, std::string_view m) { warnings.push_back(std::string(target) + " " + std::string(m)); });
    kit::SkipRecord record;
    auto line = [](std::string_view rule) {
        return [rule](std::string_view message) { return "rule " + std::string(rule) + " left out: " + std::string(message); };
    };
    auto good = record.compile("a.b", regex::Options{.subject = regex::Subject::Bytes}, "1", "probe", line("1"));
    auto bad = record.compile("(a", {}, "2", "probe", line("2"));
    tessik_core::set_warning_sink(nullptr);

    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->pattern(), "a.b");
    EXPECT_EQ(good->is_match(std::string_view("a\xff" "b", 3)), true);  // the options were used
    EXPECT_FALSE(bad.has_value());
    const std::string message = "missing closing parenthesis at offset 2";
    EXPECT_EQ(record.entries(), (std::vector<kit::SkippedRule>{{"2", message}}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"probe rule 2 left out: " + message}));
}

}  // namespace
