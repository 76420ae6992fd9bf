#pragma once
// The operations library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_ops::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using OpsAlert = tessik_core::kit::Alert<struct OpsLibrary>;
}  // namespace tessik_ops::types
