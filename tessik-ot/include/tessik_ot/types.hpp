#pragma once
// The OT/ICS security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_ot::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using OtAlert = tessik_core::kit::Alert<struct OtLibrary>;
}  // namespace tessik_ot::types
