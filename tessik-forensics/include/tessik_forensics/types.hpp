#pragma once
// The digital forensics library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_forensics::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ForensicAlert = tessik_core::kit::Alert<struct ForensicLibrary>;
}  // namespace tessik_forensics::types
