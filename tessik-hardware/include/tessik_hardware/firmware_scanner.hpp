#pragma once
// Keeps the findings of firmware scans and the firmware versions known.
#include <string>
#include <vector>

#include "tessik_hardware/hardware_engine.hpp"

namespace tessik_hardware::firmware_scanner {
namespace kit = tessik_core::kit;

struct FirmwareScanner : hardware_engine::HardwareEngine<FirmwareScanner> {
    kit::Locked<std::vector<types::HardwareAlert>> findings;  // a finding reads like an alert
    kit::Locked<kit::Map<std::string, std::string>> versions;  // component -> firmware version
};

}  // namespace tessik_hardware::firmware_scanner
