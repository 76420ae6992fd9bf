// The split tunnel's built-in host patterns.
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

}  // namespace
