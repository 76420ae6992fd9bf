#pragma once
// Follows over-the-air updates from their release to each device.
#include <cstdint>
#include <string>

namespace tessik_iot::ota_manager {

struct OtaUpdate {
    std::string id;
    std::string device_class;
    std::string version;
    std::string digest;
    std::uint64_t size = 0;
    std::int64_t released_at = 0;
};

struct Rollout {
    std::string update_id;
    std::uint64_t devices_done = 0;
};

}  // namespace tessik_iot::ota_manager
