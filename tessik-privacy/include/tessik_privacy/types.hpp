#pragma once
// The privacy library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_privacy::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using PrivacyAlert = tessik_core::kit::Alert<struct PrivacyLibrary>;
}  // namespace tessik_privacy::types
