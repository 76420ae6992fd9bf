#pragma once
// The identity and access library's alert record and its severity. The record also keeps
// two optional texts that the dashboard never reads.
#include <tessik_core/kit/alert.hpp>

namespace tessik_identity::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using IdentityAlert = tessik_core::kit::Alert<struct IdentityLibrary, 2>;
}  // namespace tessik_identity::types
