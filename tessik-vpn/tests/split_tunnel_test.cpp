// The split tunnel's built-in host patterns, as a table and as the module holds them.
#include "tessik_vpn/split_tunnel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {
using tessik_vpn::split_tunnel::host_patterns;

TEST(SplitTunnelPatterns, NineLowerCaseRowsInOrder) {
    ASSERT_EQ(host_patterns.size(), 9u);
    EXPECT_EQ(host_patterns.front(), "ipleak.net");
    EXPECT_EQ(host_patterns.back(), "analytics.");
    for (auto p : host_patterns) {
        EXPECT_TRUE(std::ranges::none_of(p, [](unsigned char c) { return std::isupper(c); })) << p;
    }
    // The last four are leading labels: the dot belongs to the pattern.
    for (std::size_t i = 5; i < host_patterns.size(); ++i) EXPECT_TRUE(host_patterns[i].ends_with('.'));
    EXPECT_NE(std::ranges::find(host_patterns, "telemetry."), host_patterns.end());
    EXPECT_EQ(std::ranges::find(host_patterns, "telemetry"), host_patterns.end());
}

TEST(SplitTunnel, HoldsExactlyTheNinePatterns) {
    const tessik_vpn::split_tunnel::SplitTunnel tunnel;
    const auto patterns = tunnel.never_bypass.copy();
    EXPECT_EQ(patterns.size(), 9u);
    for (auto p : host_patterns) EXPECT_TRUE(patterns.contains(p)) << p;
    EXPECT_FALSE(patterns.contains("telemetry"));
    EXPECT_TRUE(tunnel.bypass_hosts.copy().empty());
    EXPECT_TRUE(tunnel.tunnelled_hosts.copy().empty());
}

}  // namespace
