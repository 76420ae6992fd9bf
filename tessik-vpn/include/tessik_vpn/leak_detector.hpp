#pragma once
// Notices traffic that leaves outside the tunnel: DNS, IPv6 or WebRTC leaks.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_vpn/vpn_engine.hpp"

namespace tessik_vpn::leak_detector {
namespace kit = tessik_core::kit;

struct LeakEvent {
    std::string kind;
    std::string address;
    std::int64_t timestamp = 0;
};

struct LeakDetector : vpn_engine::VpnEngine<LeakDetector> {
    kit::Locked<std::vector<LeakEvent>> leaks;
};

}  // namespace tessik_vpn::leak_detector
