#pragma once
// The policies that say which devices may talk on which ports.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_iot::device_policy {

struct DevicePolicy {
    std::string name;
    std::string device_class;
    std::vector<std::uint16_t> allowed_ports;
    std::uint32_t priority = 0;
    std::int64_t updated_at = 0;
};

}  // namespace tessik_iot::device_policy
