// The rogue app-store detector's built-in host table.
#include <gtest/gtest.h>

#include <set>

#include <tessik_testing/golden.hpp>

#include "tessik_mobile/rogue_app_store.hpp"

namespace ras = tessik_mobile::rogue_app_store;

// Compares the whole table with the stored fixture, so any edit to the hosts needs the same edit
// in mobile_tables.txt.
TEST(RogueAppStoreTable, HostsWhole) {
    golden::Tables t;
    t.add_all("store_hosts", ras::store_hosts, [](auto h) { return golden::row(h); });
    golden::expect_fixture(t, "mobile_tables.txt");
}

TEST(RogueAppStoreTable, DistinctBareHosts) {
    const auto& hosts = ras::store_hosts;
    // A repeated host would collapse in the set and leave it smaller than the array.
    EXPECT_EQ(std::set(hosts.begin(), hosts.end()).size(), hosts.size());
    for (auto h : hosts) {
        EXPECT_EQ(h.find_first_of("/: "), std::string_view::npos) << h;  // no scheme, port or path
        EXPECT_NE(h.find('.'), std::string_view::npos) << h;
        EXPECT_FALSE(h.starts_with(".") || h.ends_with(".")) << h;
    }
}

TEST(RogueAppStore, LoadsTheHostsAndNothingElse) {
    const ras::RogueAppStore m;
    const auto hosts = m.known_store_hosts.copy();
    // The table's sixteen hosts are distinct, so this size together with the loop below leaves no
    // room for an extra entry.
    EXPECT_EQ(hosts.size(), 16u);
    for (auto h : ras::store_hosts) EXPECT_TRUE(hosts.contains(h)) << h;
    EXPECT_TRUE(m.detections.copy().empty());
    EXPECT_TRUE(m.sideloaded.copy().empty());
    EXPECT_TRUE(m.installs_by_host.copy().empty());
}
