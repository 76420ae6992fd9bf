#pragma once
// Watches VPN tunnels by 64-bit id against the well-known VPN ports and provider names.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"
#include "tessik_network/window_summaries.hpp"

namespace tessik_network::vpn_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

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

using VpnWindowSummary = window_summaries::CountSummary<struct Vpn, 4>;

struct VpnTunnel {
    types::IpAddr local;
    types::IpAddr remote;
    std::uint16_t port = 0;
    VpnKind kind = VpnKind::WireGuard;
    std::uint64_t bytes = 0;
    std::int64_t established_at = 0;  // seconds since the Unix epoch, UTC
};

struct VpnEvent {
    std::string details;
    std::uint64_t tunnel = 0;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    types::Severity severity = types::Severity::Info;
};

struct VpnMonitor : kit::Window<VpnMonitor, kit::NoAlerts, std::uint64_t, VpnTunnel, VpnWindowSummary> {
    static constexpr auto components = kit::components({{"vpn_cache", 2_MiB}, {"vpn_audit", 128_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 10'000, .prune_limit = 10'000, .max_age = 1h};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::LastBatchSize fold{};

    VpnMonitor();  // loads the port table and the provider names

    kit::Locked<kit::Map<std::uint64_t, std::uint64_t>> bytes_by_tunnel;
    kit::Locked<std::vector<VpnPort>> ports;
    kit::Locked<std::vector<std::string>> providers;
    kit::Locked<std::vector<std::array<std::uint8_t, 16>>> known_endpoints;  // IPv6-sized addresses
    kit::Locked<std::vector<VpnEvent>> events;
    kit::Counters<2> counters{};
    std::uint64_t next_tunnel_id = 1;
};

}  // namespace tessik_network::vpn_monitor
