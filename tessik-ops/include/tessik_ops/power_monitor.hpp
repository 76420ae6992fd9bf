#pragma once
// Watches power supply and draw of the machines that run security services.
#include <cstdint>
#include <string>

namespace tessik_ops::power_monitor {

struct PowerSource {
    std::string device;
    std::string supply;  // mains, battery or UPS
    double watts = 0.0;
    double battery_percent = 0.0;
    std::int64_t read_at = 0;
};

}  // namespace tessik_ops::power_monitor
