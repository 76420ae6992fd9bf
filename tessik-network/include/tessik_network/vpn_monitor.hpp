#pragma once
// Watches VPN tunnels by 64-bit id against the well-known VPN ports and provider names.
#include <array>
#include <cstdint>
#include <string_view>

namespace tessik_network::vpn_monitor {

enum class VpnKind : std::uint8_t { WireGuard, OpenVpn, IpSec };

struct VpnPort {
    std::uint16_t port;
    VpnKind kind;
    friend bool operator==(const VpnPort&, const VpnPort&) = default;
};

inline constexpr std::array<VpnPort, 5> kVpnPorts{{
    {51820, VpnKind::WireGuard},
    {1194, VpnKind::OpenVpn},
    {443, VpnKind::OpenVpn},  // OpenVPN over the HTTPS port
    {500, VpnKind::IpSec},    // IKE
    {4500, VpnKind::IpSec},   // IPsec NAT traversal
}};

inline constexpr std::array<std::string_view, 4> kProviders{"nordvpn", "expressvpn", "surfshark", "protonvpn"};

}  // namespace tessik_network::vpn_monitor
