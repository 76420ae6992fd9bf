#pragma once
// Decides which hosts go around the tunnel, and keeps the hosts that must never do so: sites that
// reveal a client's real addresses, and tracking hosts.
#include <array>
#include <string_view>

namespace tessik_vpn::split_tunnel {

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

}  // namespace tessik_vpn::split_tunnel
