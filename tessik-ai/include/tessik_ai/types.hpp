#pragma once
// The AI-agent security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_ai::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using AiAlert = tessik_core::kit::Alert<struct AiLibrary>;
}  // namespace tessik_ai::types
