#pragma once
// The anti-phishing library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_phishing::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using PhishingAlert = tessik_core::kit::Alert<struct PhishingLibrary>;
}  // namespace tessik_phishing::types
