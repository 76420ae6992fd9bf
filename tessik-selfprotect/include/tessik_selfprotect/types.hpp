#pragma once
// The self-protection library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_selfprotect::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using SelfProtectAlert = tessik_core::kit::Alert<struct SelfProtectLibrary>;
}  // namespace tessik_selfprotect::types
