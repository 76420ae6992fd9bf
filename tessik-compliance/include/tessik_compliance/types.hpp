#pragma once
// The compliance library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_compliance::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ComplianceAlert = tessik_core::kit::Alert<struct ComplianceLibrary>;
}  // namespace tessik_compliance::types
