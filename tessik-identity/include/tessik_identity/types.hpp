#pragma once
// The identity and access library's alert record and its severity, the authentication event and the
// figures its report modules checkpoint.
// The alert record also keeps two optional texts that the dashboard never reads.
#include <cstdint>
#include <string>

#include <tessik_core/kit/alert.hpp>
#include <tessik_core/kit/report_figures.hpp>

namespace tessik_identity::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using IdentityAlert = tessik_core::kit::Alert<struct IdentityLibrary, 2>;

// One sign-in attempt as the authentication manager records it.
struct AuthEvent {
    std::string user;
    std::string method;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint32_t failures = 0;  // consecutive failures before this attempt
    bool succeeded = false;
};

using tessik_core::kit::ReportFigures;  // what its report modules checkpoint

}  // namespace tessik_identity::types
