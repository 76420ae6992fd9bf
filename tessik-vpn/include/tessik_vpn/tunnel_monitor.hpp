#pragma once
// Watches the VPN tunnels: which are up, through which server, and how much passes.
#include <cstdint>
#include <string>

#include "tessik_vpn/vpn_engine.hpp"

namespace tessik_vpn::tunnel_monitor {
namespace kit = tessik_core::kit;

struct Tunnel {
    std::string interface_name;
    std::string server;
    std::string protocol;
    std::uint64_t bytes_in = 0;
    std::uint64_t bytes_out = 0;
    std::int64_t connected_at = 0;
    bool up = false;
};

struct TunnelMonitor : vpn_engine::VpnEngine<TunnelMonitor> {
    kit::Locked<kit::Map<std::string, Tunnel>> tunnels;
};

}  // namespace tessik_vpn::tunnel_monitor
