#pragma once
// Keeps the traffic seen on serial field buses, by port.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ot/types.hpp"

namespace tessik_ot::serial_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SerialEvent {
    std::string port;
    std::string frame;  // raw bytes as read
    std::uint64_t length = 0;
    std::int64_t seen_at = 0;
};

struct SerialMonitor : kit::SmallEngine<SerialMonitor, types::OtAlert, std::string, std::uint64_t> {
    static constexpr auto components = kit::components({{"serial_monitor", 2_MiB}});
    static constexpr std::size_t cache_capacity = 1'000;
    kit::Locked<kit::Map<std::string, std::vector<SerialEvent>>> events_by_port;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ot::serial_monitor
