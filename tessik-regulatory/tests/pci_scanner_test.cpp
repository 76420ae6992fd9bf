#include <string>

#include <gtest/gtest.h>

#include "tessik_regulatory/pci_scanner.hpp"

namespace {

using tessik_regulatory::pci_scanner::requirements;

TEST(PciRequirements, TwelveRowsNumberedInOrder) {
    ASSERT_EQ(requirements.size(), 12u);
    for (std::size_t i = 0; i < requirements.size(); ++i) EXPECT_EQ(requirements[i].id, std::to_string(i + 1));
    EXPECT_EQ(requirements.front().title, "Install and maintain network security controls");
    EXPECT_EQ(requirements.front().weight, 1.0);
    EXPECT_EQ(requirements.back().title, "Support information security with organizational policies and programs");
    EXPECT_EQ(requirements.back().weight, 0.8);
    EXPECT_EQ(requirements[2].weight, 1.5);
    EXPECT_EQ(requirements[8].weight, 0.8);
    double sum = 0.0;
    for (const auto& r : requirements) sum += r.weight;
    EXPECT_DOUBLE_EQ(sum, 13.0);
}

}  // namespace
