#pragma once
// The backup security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_backup::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using BackupAlert = tessik_core::kit::Alert<struct BackupLibrary>;
}  // namespace tessik_backup::types
