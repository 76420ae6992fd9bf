#pragma once
// The cryptography library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_crypto::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using CryptoAlert = tessik_core::kit::Alert<struct CryptoLibrary>;
}  // namespace tessik_crypto::types
