// The auto-quarantine's containment table, as typed in and as the module holds it.
#include "tessik_resilience/auto_quarantine.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace aq = tessik_resilience::auto_quarantine;

// Walks the numeric values 0 to 9 and checks for each the table row, the loaded map entry and the
// expected level.
TEST(ContainmentTable, KeysZeroToNineNoneMappingToNone) {
    // Indexed by threat kind: entry 7 is Rootkit, and its 3 is Quarantine.
    constexpr std::uint8_t expected[10] = {3, 2, 2, 1, 2, 1, 1, 3, 2, 3};
    const auto& rows = aq::kContainmentTable;
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().kind, aq::ThreatKind::Ransomware);
    EXPECT_EQ(rows.back().kind, aq::ThreatKind::Wiper);

    const auto table = aq::AutoQuarantine{}.containment.copy();
    ASSERT_EQ(table.size(), 10u);
    for (std::uint8_t key = 0; key < 10; ++key) {
        EXPECT_EQ(static_cast<std::uint8_t>(rows[key].kind), key);
        const auto it = table.find(static_cast<aq::ThreatKind>(key));
        // A failed ASSERT leaves the test, so the end iterator is not dereferenced below.
        ASSERT_NE(it, table.end()) << int(key);
        EXPECT_EQ(static_cast<std::uint8_t>(it->second), expected[key]) << int(key);
        EXPECT_NE(it->second, aq::Containment::None) << int(key);
    }
}

}  // namespace
