#pragma once
// The hardware security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_hardware::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using HardwareAlert = tessik_core::kit::Alert<struct HardwareLibrary>;
}  // namespace tessik_hardware::types
