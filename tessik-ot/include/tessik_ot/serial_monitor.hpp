#pragma once
// Keeps the traffic seen on serial field buses, by port.
#include <cstdint>
#include <string>

namespace tessik_ot::serial_monitor {

struct SerialEvent {
    std::string port;
    std::string frame;  // raw bytes as read
    std::uint64_t length = 0;
    std::int64_t seen_at = 0;
};

}  // namespace tessik_ot::serial_monitor
