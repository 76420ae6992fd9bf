#pragma once
// The DNS security library's alert record and its severity. The record also keeps
// two optional texts that the dashboard never reads.
#include <tessik_core/kit/alert.hpp>

namespace tessik_dns::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using DnsAlert = tessik_core::kit::Alert<struct DnsLibrary, 2>;
}  // namespace tessik_dns::types
