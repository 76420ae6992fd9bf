#pragma once
// The time security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>
#include <tessik_core/kit/report_figures.hpp>

namespace tessik_time::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using tessik_core::kit::ReportFigures;  // what its report modules checkpoint
using TimeAlert = tessik_core::kit::Alert<struct TimeLibrary>;
}  // namespace tessik_time::types
