#pragma once
// What the four VPN engines share: a small engine with a cache of 10,000 entries and two counters.
// None of them is given the shared accounting, so their caches stay unnamed.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_vpn/types.hpp"

namespace tessik_vpn::vpn_engine {
namespace kit = tessik_core::kit;

template <typename Self>
struct VpnEngine : kit::SmallEngine<Self, types::VpnAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Counters<2> counters{};
};

}  // namespace tessik_vpn::vpn_engine
