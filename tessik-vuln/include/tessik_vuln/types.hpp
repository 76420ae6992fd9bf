#pragma once
// The vulnerability management library's alert record and severity, and the figures its report modules
// checkpoint.
#include <cstdint>

#include <tessik_core/kit/alert.hpp>
#include <tessik_core/kit/report_figures.hpp>

namespace tessik_vuln::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using VulnAlert = tessik_core::kit::Alert<struct VulnLibrary>;

using tessik_core::kit::ReportFigures;  // what its report modules checkpoint

}  // namespace tessik_vuln::types
