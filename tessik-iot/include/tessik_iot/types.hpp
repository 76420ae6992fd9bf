#pragma once
// The IoT security library's alert record and its severity. The record also keeps
// one optional text that the dashboard never reads.
#include <tessik_core/kit/alert.hpp>

namespace tessik_iot::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using IoTAlert = tessik_core::kit::Alert<struct IoTLibrary, 1>;
}  // namespace tessik_iot::types
