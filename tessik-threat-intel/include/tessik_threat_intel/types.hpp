#pragma once
// The threat-intelligence library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_threat_intel::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ThreatAlert = tessik_core::kit::Alert<struct ThreatLibrary>;
}  // namespace tessik_threat_intel::types
