// The registry guard's built-in tables.
#include <gtest/gtest.h>

#include <set>

#include <tessik_testing/golden.hpp>

#include "tessik_container/registry_guard.hpp"

namespace rg = tessik_container::registry_guard;

// Compares both complete tables with a stored fixture, so an added, removed or edited entry fails
// until the fixture is changed too.
TEST(RegistryGuardTables, BothTablesWhole) {
    golden::Tables t;
    t.add_all("trusted_prefixes", rg::trusted_registry_prefixes, [](auto p) { return golden::row(p); });
    t.add_all("blocked_tags", rg::blocked_tags, [](auto tag) { return golden::row(tag); });
    golden::expect_fixture(t, "container_tables.txt");
}

TEST(RegistryGuardTables, PrefixesAreDistinctRegistryHosts) {
    const auto& p = rg::trusted_registry_prefixes;
    // A duplicate would make the set smaller than the array.
    EXPECT_EQ(std::set(p.begin(), p.end()).size(), p.size());
    // If the first slash is also the last character, the prefix is a bare host: in "ghcr.io/" it
    // is at 7 and the size is 8. In "docker.io/library/" it is at 9 and the size is 18.
    for (auto prefix : p) {
        EXPECT_TRUE(prefix.ends_with("/")) << prefix;
        EXPECT_EQ(prefix.find("://"), std::string_view::npos) << prefix;
        // Only Docker Hub's entry carries a path: its official-image namespace.
        EXPECT_EQ(prefix.find('/') + 1 == prefix.size(), prefix != "docker.io/library/") << prefix;
    }
}

TEST(RegistryGuard, LoadsBothTablesAtConstruction) {
    const rg::RegistryGuard m;
    const auto prefixes = m.trusted_prefixes.copy();
    EXPECT_EQ(prefixes.size(), 7u);
    for (auto p : rg::trusted_registry_prefixes) EXPECT_TRUE(prefixes.contains(p)) << p;
    EXPECT_EQ(m.blocked_image_tags.copy(), std::vector<std::string>{"latest"});
    // Loading the tables must neither count as activity nor raise an alert.
    EXPECT_EQ(m.counters, (tessik_core::kit::Counters<2>{}));
    EXPECT_TRUE(m.alerts().empty());
}
