// The VPN library's built-in host patterns and its engines' cache size, against the fixture.
#include "tessik_vpn/split_tunnel.hpp"

#include <gtest/gtest.h>

#include <tessik_testing/golden.hpp>

namespace {

TEST(BuiltinTables, MatchTheFixture) {
    golden::Tables t;
    t.add_all("split tunnel host patterns", tessik_vpn::split_tunnel::host_patterns);
    t.add("limits", golden::row("engine cache capacity", tessik_vpn::split_tunnel::SplitTunnel::cache_capacity));
    golden::expect_fixture(t, "vpn_tables.txt");
}

}  // namespace
