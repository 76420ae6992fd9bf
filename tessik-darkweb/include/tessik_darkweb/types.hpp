#pragma once
// The dark-web intelligence library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_darkweb::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using DarkwebAlert = tessik_core::kit::Alert<struct DarkwebLibrary>;
}  // namespace tessik_darkweb::types
