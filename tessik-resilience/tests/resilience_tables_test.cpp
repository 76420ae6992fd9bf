// The auto-quarantine's containment table, as typed in and as the module holds it, compared whole
// with the fixture.
#include "tessik_resilience/auto_quarantine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <tessik_testing/golden.hpp>

namespace {

namespace aq = tessik_resilience::auto_quarantine;

TEST(ResilienceTables, ContainmentTableAsTypedAndAsHeld) {
    // Both enumerators become plain numbers, so renaming one leaves the rows unchanged while
    // renumbering it alters them.
    const auto code_row = [](auto kind, auto containment) {
        return golden::row(static_cast<unsigned>(kind), static_cast<unsigned>(containment));
    };
    std::vector<std::pair<aq::ThreatKind, aq::Containment>> held;
    for (const auto& [kind, containment] : aq::AutoQuarantine{}.containment.copy()) held.emplace_back(kind, containment);
    // Pairs sort by kind first and containment second, so the rows do not depend on the order in
    // which the copied map yields its entries.
    std::ranges::sort(held);

    golden::Tables t;
    // The typed table goes in as declared, unsorted, so moving a row in it also counts as a
    // change.
    t.add_all("containment rows", aq::kContainmentTable, [&](const aq::CodeRow& r) { return code_row(r.kind, r.containment); });
    t.add_all("containment map, by key", held, [&](const auto& e) { return code_row(e.first, e.second); });
    golden::expect_fixture(t, "resilience_tables.txt");
}

}  // namespace
