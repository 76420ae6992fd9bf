#pragma once
// The regulatory library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_regulatory::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using RegulatoryAlert = tessik_core::kit::Alert<struct RegulatoryLibrary>;
}  // namespace tessik_regulatory::types
