#pragma once
// The social-engineering library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_soceng::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using SocengAlert = tessik_core::kit::Alert<struct SocengLibrary>;
}  // namespace tessik_soceng::types
