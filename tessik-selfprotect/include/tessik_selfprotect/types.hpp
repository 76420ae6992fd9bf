#pragma once
// The self-protection library's alert record and severity.
#include <tessik_core/kit/alert.hpp>
#include <tessik_core/kit/report_figures.hpp>

namespace tessik_selfprotect::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using tessik_core::kit::ReportFigures;  // what its report modules checkpoint
using SelfProtectAlert = tessik_core::kit::Alert<struct SelfProtectLibrary>;
}  // namespace tessik_selfprotect::types
