// The split tunnel holds its built-in host patterns (the rows themselves are in the tables fixture).
#include "tessik_vpn/split_tunnel.hpp"

#include <gtest/gtest.h>

namespace {
using tessik_vpn::split_tunnel::host_patterns;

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
