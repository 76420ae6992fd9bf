#pragma once
// The data exfiltration library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_exfiltration::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ExfilAlert = tessik_core::kit::Alert<struct ExfilLibrary>;
}  // namespace tessik_exfiltration::types
