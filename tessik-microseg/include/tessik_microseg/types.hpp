#pragma once
// The micro-segmentation library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_microseg::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using MicrosegAlert = tessik_core::kit::Alert<struct MicrosegLibrary>;
}  // namespace tessik_microseg::types
