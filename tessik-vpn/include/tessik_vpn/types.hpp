#pragma once
// The VPN security library's alert record and severity.
#include <tessik_core/kit/alert.hpp>

namespace tessik_vpn::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using VpnAlert = tessik_core::kit::Alert<struct VpnLibrary>;
}  // namespace tessik_vpn::types
