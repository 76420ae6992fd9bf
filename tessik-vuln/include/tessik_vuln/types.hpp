#pragma once
// The vulnerability management library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_vuln::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using VulnAlert = tessik_core::kit::Alert<struct VulnLibrary>;
}  // namespace tessik_vuln::types
