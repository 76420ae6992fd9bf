#pragma once
// The identity and access library's alert record and its severity, and the authentication event.
// The alert record also keeps two optional texts that the dashboard never reads.
#include <cstdint>
#include <string>

#include <tessik_core/kit/alert.hpp>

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
}  // namespace tessik_identity::types
