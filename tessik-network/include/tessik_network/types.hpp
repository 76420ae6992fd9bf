#pragma once
// The network library's shared records: severity and alert, addresses, flows, tracked connections
// and firewall rules. Network modules are held, not alert sources, so no network alert reaches the
// dashboard.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include <tessik_core/kit/severity.hpp>

namespace tessik_network::types {

using Severity = tessik_core::kit::FiveLevelSeverity;
using tessik_core::kit::severity_name;

struct Alert {
    std::string title;
    std::string details;
    std::optional<std::string> source;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t signature_id = 0;
    Severity severity = Severity::Info;

    friend bool operator==(const Alert&, const Alert&) = default;
};

// An IPv4 or IPv6 address. Two addresses are equal only in both family and bytes, so the IPv4
// address 10.0.0.1 and the IPv6 address ::ffff:10.0.0.1 are different values. Addresses order by
// family (IPv4 first), then by their bytes.
class IpAddr {
public:
    enum class Family : std::uint8_t { V4, V6 };

    constexpr IpAddr() = default;  // 0.0.0.0

    static constexpr IpAddr v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        IpAddr ip;
        ip.bytes_ = {a, b, c, d};
        return ip;
    }
    // From the eight 16-bit groups of the usual notation, first group first.
    static constexpr IpAddr v6(const std::array<std::uint16_t, 8>& groups) {
        IpAddr ip;
        ip.family_ = Family::V6;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            ip.bytes_[2 * i] = static_cast<std::uint8_t>(groups[i] >> 8);
            ip.bytes_[2 * i + 1] = static_cast<std::uint8_t>(groups[i] & 0xff);
        }
        return ip;
    }

    constexpr Family family() const { return family_; }
    // Network byte order; an IPv4 address uses the first four and leaves the rest zero.
    constexpr const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend constexpr auto operator<=>(const IpAddr&, const IpAddr&) = default;
    friend constexpr bool operator==(const IpAddr&, const IpAddr&) = default;

private:
    Family family_ = Family::V4;
    std::array<std::uint8_t, 16> bytes_{};
};

// A 6-byte hardware address.
struct MacAddr {
    std::array<std::uint8_t, 6> octets{};

    friend constexpr auto operator<=>(const MacAddr&, const MacAddr&) = default;
    friend constexpr bool operator==(const MacAddr&, const MacAddr&) = default;
};

// The transport protocol of a flow: TCP, UDP, ICMP, or another one by its IP protocol number.
struct TransportProtocol {
    enum class Kind : std::uint8_t { Tcp, Udp, Icmp, Other };

    Kind kind = Kind::Tcp;
    std::uint8_t other_number = 0;  // read only for Kind::Other

    static constexpr TransportProtocol tcp() { return {Kind::Tcp, 0}; }
    static constexpr TransportProtocol udp() { return {Kind::Udp, 0}; }
    static constexpr TransportProtocol icmp() { return {Kind::Icmp, 0}; }
    static constexpr TransportProtocol other(std::uint8_t number) { return {Kind::Other, number}; }

    friend constexpr bool operator==(const TransportProtocol&, const TransportProtocol&) = default;
};

constexpr std::uint8_t ip_protocol_number(TransportProtocol p) {
    switch (p.kind) {
        case TransportProtocol::Kind::Tcp: return 6;
        case TransportProtocol::Kind::Udp: return 17;
        case TransportProtocol::Kind::Icmp: return 1;
        case TransportProtocol::Kind::Other: break;
    }
    return p.other_number;
}

// One observed flow. "Out" is the direction from the source to the destination.
struct FlowRecord {
    std::uint64_t bytes_out = 0;
    std::uint64_t bytes_in = 0;
    std::uint64_t packets_out = 0;
    std::uint64_t packets_in = 0;
    std::uint64_t first_seen = 0;  // seconds since the Unix epoch
    std::uint64_t last_seen = 0;   // seconds since the Unix epoch
    std::uint16_t src_port = 0;
    std::uint16_t dst_port = 0;
    TransportProtocol protocol;
    IpAddr src;
    IpAddr dst;

    friend bool operator==(const FlowRecord&, const FlowRecord&) = default;
};

// (source address, source port, destination address, destination port)
using FlowKey = std::tuple<IpAddr, std::uint16_t, IpAddr, std::uint16_t>;

constexpr FlowKey flow_key(const FlowRecord& r) { return {r.src, r.src_port, r.dst, r.dst_port}; }

// A connection's state as a tracker or the firewall would keep it.
struct TrackedConnection {
    FlowKey key;
    TransportProtocol protocol;
    std::uint64_t bytes = 0;
    std::uint64_t packets = 0;
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;

    friend bool operator==(const TrackedConnection&, const TrackedConnection&) = default;
};

struct FirewallRule {
    std::string name;
    std::optional<std::string> source;       // address or prefix; absent: any
    std::optional<std::string> destination;  // address or prefix; absent: any
    std::uint32_t id = 0;
    std::uint32_t priority = 0;
    std::optional<std::uint16_t> port;
    bool allow = false;
    bool enabled = true;

    friend bool operator==(const FirewallRule&, const FirewallRule&) = default;
};

}  // namespace tessik_network::types

template <>
struct std::hash<tessik_network::types::IpAddr> {
    std::size_t operator()(const tessik_network::types::IpAddr& ip) const noexcept {
        // FNV-1a over the family and the bytes; the modules' maps mix in their own seed on top.
        std::uint64_t h = 0xcbf29ce484222325ULL;
        auto mix = [&h](std::uint8_t b) { h = (h ^ b) * 0x100000001b3ULL; };
        mix(static_cast<std::uint8_t>(ip.family()));
        for (std::uint8_t b : ip.bytes()) mix(b);
        return static_cast<std::size_t>(h);
    }
};

template <>
struct std::hash<tessik_network::types::MacAddr> {
    std::size_t operator()(const tessik_network::types::MacAddr& mac) const noexcept {
        std::uint64_t v = 0;
        for (std::uint8_t b : mac.octets) v = (v << 8) | b;
        return std::hash<std::uint64_t>{}(v);
    }
};
