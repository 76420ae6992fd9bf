/*
 * Copies the built-in host patterns into never_bypass as owned strings at construction.
 */
#include "tessik_vpn/split_tunnel.hpp"

#include <tessik_core/kit/tables.hpp>

namespace tessik_vpn::split_tunnel {

TESSIK_START_UP SplitTunnel::SplitTunnel() { kit::load(never_bypass, host_patterns, [](std::string_view p) { return std::string(p); }); }

}  // namespace tessik_vpn::split_tunnel
