#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "common/json_read.hpp"

namespace {

using app_lib::json::Json;
using app_lib::json::Path;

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
    for (std::string bad : {"", "{", R"({"a":1,})", "[1] 2", "{\"a\":\"\xff\"}"})
        EXPECT_EQ(app_lib::json::parse_value(bad), std::nullopt) << bad;
}

TEST(JsonRead, DocumentNamesEveryMemberNamedTwiceByItsPath) {
    auto doc = app_lib::json::parse_document(R"({"u":{"a":{"id":1,"id":2},"b":{},"a":{"id":3}},"u":{"c":[{"k":1,"k":2}]}})");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->duplicates, (std::set<Path>{{"u"}, {"u", "a"}, {"u", "a", "id"}, {"u", "c", "0", "k"}}));
    EXPECT_EQ(doc->value.dump(), R"({"u":{"c":[{"k":2}]}})");
    EXPECT_EQ(doc->position({"u", "c", "0", "k"}), " at line 1 column 69");
}

}  // namespace
