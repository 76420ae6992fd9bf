// The auto-quarantine's containment table, as typed in.
#include "tessik_resilience/auto_quarantine.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace aq = tessik_resilience::auto_quarantine;

TEST(ContainmentTable, KeysZeroToNineNoneMappingToNone) {
    const auto& rows = aq::kContainmentTable;
    ASSERT_EQ(rows.size(), 10u);
    constexpr std::uint8_t expected[10] = {3, 2, 2, 1, 2, 1, 1, 3, 2, 3};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(static_cast<std::uint8_t>(rows[i].kind), i);
        EXPECT_EQ(static_cast<std::uint8_t>(rows[i].containment), expected[i]) << i;
        EXPECT_NE(rows[i].containment, aq::Containment::None) << i;
    }
    EXPECT_EQ(rows.front().kind, aq::ThreatKind::Ransomware);
    EXPECT_EQ(rows.back().containment, aq::Containment::Quarantine);
}

}  // namespace
