#pragma once
// Decides who may use the VPN, and counts each user's refusals.
#include <cstdint>
#include <string>

#include "tessik_vpn/vpn_engine.hpp"

namespace tessik_vpn::access_controller {
namespace kit = tessik_core::kit;

struct AccessController : vpn_engine::VpnEngine<AccessController> {
    kit::Locked<kit::Set<std::string>> allowed_users;
    kit::Locked<kit::Set<std::string>> blocked_users;
    kit::Locked<kit::Map<std::string, std::uint64_t>> refusals;
};

}  // namespace tessik_vpn::access_controller
