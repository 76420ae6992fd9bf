#pragma once
// Decides which hosts go around the tunnel, and keeps the hosts that must never do so: sites that
// reveal a client's real addresses, and tracking hosts.
#include <array>
#include <string>
#include <string_view>

#include "tessik_vpn/vpn_engine.hpp"

namespace tessik_vpn::split_tunnel {
namespace kit = tessik_core::kit;

// Whole host names, then leading labels (ending in a dot); all lower case.
inline constexpr std::array<std::string_view, 9> host_patterns{
    "ipleak.net",             // IP and DNS leak tests
    "dnsleaktest.com",
    "browserleaks.com",
    "whatismyipaddress.com",  // public-address lookups
    "ifconfig.me",
    "ads.",
    "tracker.",
    "telemetry.",
    "analytics.",
};

struct SplitTunnel : vpn_engine::VpnEngine<SplitTunnel> {
    SplitTunnel();  // loads the host patterns

    kit::Locked<kit::Set<std::string>> bypass_hosts;     // sent around the tunnel
    kit::Locked<kit::Set<std::string>> tunnelled_hosts;  // always through it
    kit::Locked<kit::Set<std::string>> never_bypass;     // the host patterns
};

}  // namespace tessik_vpn::split_tunnel
