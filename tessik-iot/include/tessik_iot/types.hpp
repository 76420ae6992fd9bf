#pragma once
// The IoT security library's alert record and its severity, and the device record of its registry.
// The alert record also keeps one optional text that the dashboard never reads.
#include <cstdint>
#include <optional>
#include <string>

#include <tessik_core/kit/alert.hpp>

namespace tessik_iot::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using IoTAlert = tessik_core::kit::Alert<struct IoTLibrary, 1>;

struct IoTDevice {
    std::string id;
    std::string kind;
    std::string vendor;
    std::optional<std::string> firmware;
    std::optional<std::string> location;
    std::uint32_t open_ports = 0;
    double trust = 0.0;
    std::int64_t first_seen = 0;
    std::int64_t last_seen = 0;
};
}  // namespace tessik_iot::types
