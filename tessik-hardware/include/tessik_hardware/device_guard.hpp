#pragma once
// Keeps the hardware devices allowed and blocked, and the events of devices coming and going.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_hardware/hardware_engine.hpp"

namespace tessik_hardware::device_guard {
namespace kit = tessik_core::kit;

struct DeviceEvent {
    std::string device_id;
    std::string action;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t bus = 0;
    bool allowed = false;
};

struct DeviceGuard : hardware_engine::HardwareEngine<DeviceGuard> {
    kit::Locked<kit::Set<std::string>> allowed;
    kit::Locked<kit::Set<std::string>> blocked;
    kit::Locked<std::vector<DeviceEvent>> events;
    kit::Locked<kit::Map<std::string, std::uint64_t>> connections;  // device -> times seen
};

}  // namespace tessik_hardware::device_guard
