#pragma once
// Guards against DNS rebinding: public names that answer with private or loopback addresses.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_dns/types.hpp"

namespace tessik_dns::dns_rebind_protect {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct DnsRebindProtect : kit::SmallEngine<DnsRebindProtect, types::DnsAlert, std::string, std::string> {
    static constexpr auto components = kit::components({{"dns_rebind_protect", 2_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;

    DnsRebindProtect() : ranges(protected_ranges.begin(), protected_ranges.end()) {}

    std::vector<Ipv4Range> ranges;  // written once, by the constructor
    std::uint64_t alert_limit = 5'000;
};

}  // namespace tessik_dns::dns_rebind_protect
