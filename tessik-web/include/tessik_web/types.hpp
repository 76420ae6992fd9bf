#pragma once
// The web application security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_web::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using WebAlert = tessik_core::kit::Alert<struct WebLibrary>;
}  // namespace tessik_web::types
