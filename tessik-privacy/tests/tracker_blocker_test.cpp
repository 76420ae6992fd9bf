#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tessik_privacy/tracker_blocker.hpp"

namespace {

using tessik_privacy::tracker_blocker::tracker_hosts;

TEST(TrackerTable, SixteenDistinctHostsInCategoryOrder) {
    ASSERT_EQ(tracker_hosts.size(), 16u);
    constexpr std::array<std::string_view, 16> order{
        "analytics",      "analytics",      "social",         "social",      "advertising", "advertising",
        "session_replay", "session_replay", "session_replay", "session_replay", "advertising", "advertising",
        "advertising",    "advertising",    "advertising",    "analytics"};
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(tracker_hosts[i].category, order[i]) << i;
    EXPECT_EQ(tracker_hosts.front().host, "google-analytics.com");
    EXPECT_EQ(tracker_hosts.back().host, "amplitude.com");

    std::set<std::string_view> hosts;
    for (const auto& row : tracker_hosts) hosts.insert(row.host);
    EXPECT_EQ(hosts.size(), 16u);
}

TEST(TrackerTable, OneSocialHostIsASubdomainOfTheOther) {
    const auto a = tracker_hosts[2].host;
    const auto b = tracker_hosts[3].host;
    EXPECT_TRUE(b.ends_with(std::string(".") + std::string(a))) << a << " / " << b;
}

}  // namespace
