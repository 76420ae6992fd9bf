#pragma once
// The container security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_container::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ContainerAlert = tessik_core::kit::Alert<struct ContainerLibrary>;
}  // namespace tessik_container::types
