/*
 * Checks the field-name table first by itself, then as the engine holds it after construction. The
 * table must match the fixture, have no duplicates and contain no ASCII capitals.
 */
#include <algorithm>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include <tessik_testing/golden.hpp>

#include "tessik_data/masking_engine.hpp"

namespace {

using tessik_data::masking_engine::sensitive_field_names;

TEST(DataTables, MatchTheFixture) {
    golden::Tables tables;
    tables.add_all("sensitive_field_names", sensitive_field_names);
    golden::expect_fixture(tables, "data_tables.txt");
}

TEST(MaskingFieldNames, DistinctLowerCaseNames) {
    const std::set<std::string_view> distinct(sensitive_field_names.begin(), sensitive_field_names.end());
    // The set drops duplicates, so 38 here means that all 38 table entries differ.
    EXPECT_EQ(distinct.size(), 38u);
    for (auto name : {"password", "passwd", "pass", "pwd"}) EXPECT_TRUE(distinct.contains(name)) << name;
    for (auto name : sensitive_field_names) {
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) << name;
    }
}

}  // namespace

namespace {

TEST(MaskingEngine, HoldsExactlyTheNamesCaseSensitively) {
    tessik_data::masking_engine::MaskingEngine engine;
    engine.sensitive_fields.read([](const auto& names) {
        // Equal size together with every name present rules out extra entries.
        EXPECT_EQ(names.size(), 38u);
        for (auto name : sensitive_field_names) EXPECT_TRUE(names.contains(name)) << name;
        // The set does not fold case, so a caller with mixed-case field names must lower them
        // first.
        EXPECT_FALSE(names.contains("Password"));
        EXPECT_FALSE(names.contains("PASSWORD"));
        EXPECT_FALSE(names.contains("passcode"));
    });
}

}  // namespace
