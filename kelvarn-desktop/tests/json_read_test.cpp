#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "common/json_read.hpp"
#include "tessik_testing/colliding_keys.hpp"

namespace {

using app_lib::json::Json;
using app_lib::json::Path;
using namespace std::string_literals;

// The linear reader must read exactly what the plain parser reads: member order, the first place and
// last value of a key named twice, nesting under repeated keys.
TEST(JsonRead, ValuesEqualThePlainParsersInContentAndOrder) {
    std::string wide = "{";
    for (int i = 0; i < 3000; ++i) wide += fmt::format("{}\"k{}\":{}", i ? "," : "", (i * 7919) % 3001, i);
    wide += "}";
    for (std::string text : {std::string(R"({"b":1,"a":2,"b":3})"), std::string(R"({"x":{"k":1,"k":{"z":[1,{"y":2}]}},"x":[1],"w":{}})"),
                             std::string(R"([{"a":1,"a":2},{"a":3},[]])"), std::string("\xEF\xBB\xBF{\"a\":1}"), wide}) {
        auto read = app_lib::json::parse_value(text);
        ASSERT_TRUE(read.has_value()) << text;
        Json plain = Json::parse(text);
        EXPECT_EQ(*read, plain) << text;
        EXPECT_EQ(read->dump(), plain.dump()) << text;
    }
    for (std::string bad : {""s, "{"s, R"({"a":1,})"s, "[1] 2"s, "{\"a\":\"\xff\"}"s, "{}\0"s})
        EXPECT_EQ(app_lib::json::parse_value(bad), std::nullopt) << bad;
}

// The parser takes a NUL byte for the end of the input; the reader's contract is one value and white
// space, so a value followed by a NUL and anything else is refused, and where the NUL stands is said.
TEST(JsonRead, ANulByteAfterTheValueIsTrailingText) {
    struct Case {
        std::string text;
        std::string error;
    };
    for (const auto& [text, error] : std::vector<Case>{
             {"{\"success\":true,\"message\":\"ok\"}\0{\"success\":false,"s,
              "parse error at line 1, column 32: syntax error while parsing value - unexpected NUL byte; expected end of input"},
             {"{}\n\0 trailing text"s,
              "parse error at line 2, column 1: syntax error while parsing value - unexpected NUL byte; expected end of input"},
             {"[1, 2]  \0"s,
              "parse error at line 1, column 9: syntax error while parsing value - unexpected NUL byte; expected end of input"}}) {
        auto doc = app_lib::json::parse_document(text);
        ASSERT_FALSE(doc.has_value()) << text;
        EXPECT_EQ(doc.error(), error);
        EXPECT_EQ(app_lib::json::parse_value(text), std::nullopt);
    }
    // Inside a value a NUL is still the parser's own error.
    EXPECT_FALSE(app_lib::json::parse_document("{\"a\":\"x\0\"}"s).has_value());
}

// Nesting up to the limit reads; one level more is an error naming the limit and the bracket, found
// without a frame per byte of the text.
TEST(JsonRead, NestingPastTheLimitIsAnErrorAtItsBracket) {
    const std::size_t limit = app_lib::json::max_nesting;
    EXPECT_EQ(limit, 256u);
    auto nested = [](std::size_t depth, std::string inner) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += i % 2 ? R"({"k":)" : "[";
        text += inner;
        for (std::size_t i = depth; i-- > 0;) text += i % 2 ? "}" : "]";
        return text;
    };
    auto deepest = app_lib::json::parse_value(nested(limit, "\"[{\""));
    ASSERT_TRUE(deepest.has_value());
    EXPECT_EQ(*deepest, Json::parse(nested(limit, "\"[{\"")));

    std::string over = fmt::format("\n{}", nested(limit + 1, "0"));
    auto doc = app_lib::json::parse_document(over);
    ASSERT_FALSE(doc.has_value());
    // levels alternate "[" and "{\"k\":", so the 257th bracket stands at column 128 * 6 + 1
    EXPECT_EQ(doc.error(), "parse error at line 2, column 769: nesting deeper than 256 levels of arrays and objects");
    EXPECT_EQ(app_lib::json::parse_value(over), std::nullopt);
    // A syntax error before the limit is reported as before.
    EXPECT_EQ(app_lib::json::parse_document("[x" + std::string(1000, '[')).error().substr(0, 30),
              "parse error at line 1, column ");
}

TEST(JsonRead, DocumentNamesEveryMemberNamedTwiceByItsPath) {
    auto doc = app_lib::json::parse_document(
        R"({"u":{"a":{"id":1,"id":2},"b":{},"a":{"id":3}},"u":{"c":[{"k":1,"k":2},{"k":3}],"id":1}})");
    ASSERT_TRUE(doc.has_value());
    struct Case {
        Path object;
        std::string key;
        bool duplicated;
    };
    for (const auto& [object, key, duplicated] : std::vector<Case>{{{}, "u", true},
                                                                   {{"u"}, "a", true},
                                                                   {{"u", "a"}, "id", true},
                                                                   {{"u", "c", "0"}, "k", true},
                                                                   {{}, "a", false},
                                                                   {{"u"}, "b", false},
                                                                   {{"u"}, "id", false},
                                                                   {{"u", "c", "1"}, "k", false},
                                                                   {{"u", "b"}, "id", false},
                                                                   {{"x"}, "u", false}})
        EXPECT_EQ(doc->duplicated(object, key), duplicated) << fmt::format("{}/{}", fmt::join(object, "/"), key);
    EXPECT_EQ(doc->value.dump(), R"({"u":{"c":[{"k":2},{"k":3}],"id":1}})");
    EXPECT_EQ(doc->position({"u", "c", "0", "k"}), " at line 1 column 69");
}

// Objects of a few members are scanned, larger ones get a map of their keys: a key named twice is
// found either way, in the first members or past them, and keeps its first place and last value.
TEST(JsonRead, KeysNamedTwiceAreFoundInSmallAndLargeObjects) {
    struct Case {
        int members;
        int repeated;
    };
    for (const auto& [members, repeated] : std::vector<Case>{{2, 0}, {15, 14}, {16, 0}, {17, 15}, {17, 16}, {40, 3}, {40, 39}}) {
        std::string text = "{";
        for (int i = 0; i < members; ++i) text += fmt::format("\"k{}\":{},", i, i);
        text += fmt::format("\"k{}\":\"again\"}}", repeated);
        auto doc = app_lib::json::parse_document(text);
        ASSERT_TRUE(doc.has_value()) << text;
        EXPECT_EQ(doc->value.dump(), Json::parse(text).dump()) << text;
        EXPECT_EQ(doc->value.size(), static_cast<std::size_t>(members)) << text;
        for (int i = 0; i < members; ++i)
            EXPECT_EQ(doc->duplicated({}, fmt::format("k{}", i)), i == repeated) << text << " k" << i;
    }
}

// Keys that all share one std::hash read like any others, and one of them named twice is still found.
TEST(JsonRead, KeysOfOneStdHashReadAndTheirDuplicatesAreFound) {
    const colliding::Keys keys;
    ASSERT_EQ(std::hash<std::string>{}(keys.key(0, 12)), std::hash<std::string>{}(keys.key(4095, 12)));
    std::string text = "{";
    for (std::uint32_t n = 0; n < 2000; ++n) text += fmt::format("{}:{},", Json(keys.key(n, 12)).dump(), n);
    text += Json(keys.key(777, 12)).dump() + ":-1}";
    auto doc = app_lib::json::parse_document(text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->value.dump(), Json::parse(text).dump());
    EXPECT_EQ(doc->value.size(), 2000u);
    EXPECT_TRUE(doc->duplicated({}, keys.key(777, 12)));
    EXPECT_FALSE(doc->duplicated({}, keys.key(778, 12)));
    EXPECT_FALSE(doc->duplicated({}, keys.key(2000, 12)));
}

// A parse error quotes a few characters at each end of the token it stopped in, never the whole of a
// token as long as the text, and says where it stopped.
TEST(JsonRead, ParseErrorsCutALongTokenAndKeepItsPlace) {
    const std::string million_digits(1'000'000, '9');
    std::string accented;
    for (int i = 0; i < 50'000; ++i) accented += "\u00e9";
    std::string true_lines;
    for (int i = 0; i < 200'000; ++i) true_lines += "true,\n";
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    for (const auto& [name, text, error] : std::vector<Case>{
             {"long number ended by a letter", "{\n  \"a\": 1,\n  \"b\": 0." + million_digits + "x}",
              "parse error at line 3, column 1000010: syntax error while parsing object - invalid literal; "
              "last read: '0.99999999999999...999999999999999x'; expected '}'"},
             {"long number too large for a double", "[\n" + million_digits + "]",
              "parse error at line 2, column 1000000: number overflow parsing '9999999999999999...9999999999999999'"},
             {"long string with a control character, not cut inside a character",
              "{\"server_url\": \"" + accented + "\t\"}",
              "parse error at line 1, column 100017: syntax error while parsing value - invalid string: control "
              "character U+0009 (HT) must be escaped to \\u0009 or \\t; last read: "
              "'\"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9...\u00e9\u00e9\u00e9\u00e9<U+0009>'"},
             {"long string never closed", "\n\n[\"" + std::string(1'000'000, 'a'),
              "parse error at line 3, column 1000003: syntax error while parsing value - invalid string: missing "
              "closing quote; last read: '\"aaaaaaaaaaaaaaa...aaaaaaaaaaaaaaaa'"},
             // the parser quotes a broken literal with the literals and white space before it
             {"long bare word, not cut inside an escaped line feed", "[\n" + true_lines + "n]",
              "parse error at line 200002, column 2: syntax error while parsing value - invalid literal; last read: "
              "'[<U+000A>true,...<U+000A>true,<U+000A>n]'"},
             {"short token, quoted whole", "{\"a\": tru}",
              "parse error at line 1, column 10: syntax error while parsing value - invalid literal; last read: "
              "'\"a\": tru}'"}}) {
        auto doc = app_lib::json::parse_document(text);
        ASSERT_FALSE(doc.has_value()) << name;
        EXPECT_EQ(doc.error(), error) << name;
    }
}

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Keys named twice deep down: once each duplicate cost a copy of its whole path, so this 0.9 MB text
// took hundreds of MB (and the dev server's loop for seconds). The index must stay near the text's size.
TEST(JsonRead, DuplicatesDeepDownCostNoMoreThanTheText) {
    std::string text;
    for (int i = 0; i < 250; ++i) text += R"({"level":)";
    text += "{";
    for (int i = 0; i < 40'000; ++i) text += fmt::format(R"({}"k{}":0,"k{}":1)", i ? "," : "", i, i);
    text += "}";
    text.append(250, '}');
    const long before = peak_resident_kib();
    auto doc = app_lib::json::parse_document(text);
    const long grown = peak_resident_kib() - before;
    ASSERT_TRUE(doc.has_value());
    EXPECT_LT(grown, 64 * 1024) << "KiB";
    EXPECT_TRUE(doc->duplicated(Path(250, "level"), "k39999"));
    EXPECT_FALSE(doc->duplicated(Path(249, "level"), "k39999"));
}

}  // namespace
