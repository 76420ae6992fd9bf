#pragma once
// Watches power supply and draw of the machines that run security services.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ops/types.hpp"

namespace tessik_ops::power_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PowerSource {
    std::string device;
    std::string supply;  // mains, battery or UPS
    double watts = 0.0;
    double battery_percent = 0.0;
    std::int64_t read_at = 0;
};

struct PowerMonitor : kit::SmallEngine<PowerMonitor, types::OpsAlert, std::string, double> {
    static constexpr auto components = kit::components({{"power_monitor", 1_MiB}});
    static constexpr std::size_t cache_capacity = 1'000;
    kit::Locked<kit::Map<std::string, PowerSource>> sources;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ops::power_monitor
