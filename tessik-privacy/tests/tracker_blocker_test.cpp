/*
 * Checks the tracker host table and the blocker that is filled from it. The first test reads two
 * fixed rows; the second builds a blocker and compares its host set with its category map.
 */
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tessik_privacy/tracker_blocker.hpp"

namespace {

using tessik_privacy::tracker_blocker::tracker_hosts;

TEST(TrackerTable, OneSocialHostIsASubdomainOfTheOther) {
    const auto a = tracker_hosts[2].host;
    const auto b = tracker_hosts[3].host;
    // The added dot demands a whole label: x.example.com would pass for example.com, while
    // myexample.com would not.
    EXPECT_TRUE(b.ends_with(std::string(".") + std::string(a))) << a << " / " << b;
}

}  // namespace

namespace {

TEST(TrackerBlocker, LoadsEveryRowIntoTheSetAndTheMap) {
    tessik_privacy::tracker_blocker::TrackerBlocker blocker;
    const auto hosts = blocker.hosts.copy();
    const auto categories = blocker.categories.copy();
    EXPECT_EQ(hosts.size(), 16u);
    EXPECT_EQ(categories.size(), 16u);
    std::map<std::string, int> per_category;
    for (const auto& host : hosts) {
        // With equal sizes checked above, finding each host in the map means that both hold the
        // same sixteen keys.
        ASSERT_TRUE(categories.contains(host)) << host;
        ++per_category[categories.find(host)->second];
    }
    EXPECT_EQ(per_category, (std::map<std::string, int>{
                                {"advertising", 7}, {"analytics", 3}, {"session_replay", 4}, {"social", 2}}));
    EXPECT_EQ(categories.find("connect.facebook.net")->second, "social");
}

}  // namespace
