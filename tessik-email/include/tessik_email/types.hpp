#pragma once
// The e-mail security library's alert record and its severity. The record also keeps
// two optional texts that the dashboard never reads.
#include <tessik_core/kit/alert.hpp>

namespace tessik_email::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using EmailAlert = tessik_core::kit::Alert<struct EmailLibrary, 2>;
}  // namespace tessik_email::types
