#pragma once
// The supply-chain library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_supply_chain::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using SupplyChainAlert = tessik_core::kit::Alert<struct SupplyChainLibrary>;
}  // namespace tessik_supply_chain::types
