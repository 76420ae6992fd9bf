#pragma once
// The deception library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_deception::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using DeceptionAlert = tessik_core::kit::Alert<struct DeceptionLibrary>;
}  // namespace tessik_deception::types
