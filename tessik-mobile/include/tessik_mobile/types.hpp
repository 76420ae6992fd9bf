#pragma once
// The mobile security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_mobile::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using MobileAlert = tessik_core::kit::Alert<struct MobileLibrary>;
}  // namespace tessik_mobile::types
