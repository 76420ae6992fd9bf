#pragma once
// The compliance library's alert record and severity.
#include <cstdint>

#include <tessik_core/kit/alert.hpp>

namespace tessik_compliance::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ComplianceAlert = tessik_core::kit::Alert<struct ComplianceLibrary>;

// Where a policy or control stands; the value type of the policy and control caches.
enum class ComplianceStatus : std::uint8_t { NotAssessed, Compliant, PartiallyCompliant, NonCompliant };
}  // namespace tessik_compliance::types
