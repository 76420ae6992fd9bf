#pragma once
// The browser security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_browser::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using BrowserAlert = tessik_core::kit::Alert<struct BrowserLibrary>;
}  // namespace tessik_browser::types
