#include "tessik_vpn/split_tunnel.hpp"

namespace tessik_vpn::split_tunnel {

SplitTunnel::SplitTunnel() {
    never_bypass.write([](auto& set) {
        for (auto p : host_patterns) set.emplace(p);
    });
}

}  // namespace tessik_vpn::split_tunnel
