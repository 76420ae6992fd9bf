#pragma once
// Guards against DNS rebinding: public names that answer with private or loopback addresses.
#include <array>
#include <cstdint>

namespace tessik_dns::dns_rebind_protect {

// An IPv4 network; the address's first octet is the most significant byte.
struct Ipv4Range {
    std::uint32_t network = 0;
    std::uint32_t mask = 0;
};

inline constexpr std::array protected_ranges{
    Ipv4Range{0x0A000000, 0xFF000000},  // 10.0.0.0/8
    Ipv4Range{0xAC100000, 0xFFF00000},  // 172.16.0.0/12
    Ipv4Range{0xC0A80000, 0xFFFF0000},  // 192.168.0.0/16
    Ipv4Range{0x7F000000, 0xFF000000},  // 127.0.0.0/8
    Ipv4Range{0x00000000, 0xFF000000},  // 0.0.0.0/8
};

}  // namespace tessik_dns::dns_rebind_protect
