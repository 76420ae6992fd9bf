#pragma once
// The cloud security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_cloud::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using CloudAlert = tessik_core::kit::Alert<struct CloudLibrary>;
}  // namespace tessik_cloud::types
