#pragma once
// The management library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_mgmt::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using MgmtAlert = tessik_core::kit::Alert<struct MgmtLibrary>;
}  // namespace tessik_mgmt::types
