/*
 * Compares the requirement table with a stored fixture, adds up its weights, and checks that a
 * newly built scanner holds the same weights with its other figures at zero.
 */
#include <string>

#include <gtest/gtest.h>

#include <tessik_testing/golden.hpp>

#include "tessik_regulatory/pci_scanner.hpp"

namespace {

using tessik_regulatory::pci_scanner::requirements;

TEST(RegulatoryTables, MatchTheFixture) {
    golden::Tables tables;
    tables.add_all("pci_requirements", requirements, [](const auto& r) { return golden::row(r.id, r.title, r.weight); });
    golden::expect_fixture(tables, "regulatory_tables.txt");
}

// The weights, summed in table order.
TEST(PciRequirements, WeightsSumToThirteen) {
    double sum = 0.0;
    for (const auto& r : requirements) sum += r.weight;
    // This comparison allows a few units of rounding, as 1.2 and 0.8 have no exact binary form.
    EXPECT_DOUBLE_EQ(sum, 13.0);
}

}  // namespace

namespace {

TEST(PciScanner, RequirementMapHoldsTheWeightsOnly) {
    tessik_regulatory::pci_scanner::PciScanner scanner;
    const auto map = scanner.requirement_map.copy();
    ASSERT_EQ(map.size(), 12u);
    for (int i = 1; i <= 12; ++i) EXPECT_TRUE(map.contains(std::to_string(i))) << i;
    EXPECT_FALSE(map.contains("13"));
    // Ids are matched as text, so "01" is a different key from "1".
    EXPECT_FALSE(map.contains("01"));
    EXPECT_FALSE(map.contains("0"));
    EXPECT_EQ(map.find("3")->second.weight, 1.5);
    EXPECT_EQ(map.find("9")->second.weight, 0.8);
    EXPECT_EQ(map.find("12")->second.weight, 0.8);
    double sum = 0.0;
    // The sum is compared exactly below, and rounding depends on the order of the additions, so
    // the loop follows the table and not the map.
    for (const auto& r : requirements) {
        const auto& entry = map.find(r.id)->second;
        EXPECT_EQ(entry.passed, 0.0);
        EXPECT_EQ(entry.failed, 0.0);
        EXPECT_EQ(entry.score, 0.0);
        sum += entry.weight;  // in table order
    }
    EXPECT_EQ(sum, 13.0);
}

}  // namespace
