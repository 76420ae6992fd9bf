#pragma once
// The cryptography library's alert record and severity, and the figures its report modules checkpoint.
#include <cstdint>

#include <tessik_core/kit/alert.hpp>
#include <tessik_core/kit/report_figures.hpp>

namespace tessik_crypto::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using CryptoAlert = tessik_core::kit::Alert<struct CryptoLibrary>;

using tessik_core::kit::ReportFigures;  // what its report modules checkpoint

}  // namespace tessik_crypto::types
