#pragma once
// The API security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_api::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ApiAlert = tessik_core::kit::Alert<struct ApiLibrary>;
}  // namespace tessik_api::types
