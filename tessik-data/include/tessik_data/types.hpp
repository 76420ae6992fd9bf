#pragma once
// The data protection library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_data::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using DataAlert = tessik_core::kit::Alert<struct DataLibrary>;
}  // namespace tessik_data::types
