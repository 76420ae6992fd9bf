#pragma once
// The resilience library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_resilience::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ResilienceAlert = tessik_core::kit::Alert<struct ResilienceLibrary>;
}  // namespace tessik_resilience::types
