#pragma once
// The resilience library's alert record and severity.
#include <tessik_core/kit/alert.hpp>
#include <tessik_core/kit/report_figures.hpp>

namespace tessik_resilience::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using tessik_core::kit::ReportFigures;  // what its report modules checkpoint
using ResilienceAlert = tessik_core::kit::Alert<struct ResilienceLibrary>;
}  // namespace tessik_resilience::types
