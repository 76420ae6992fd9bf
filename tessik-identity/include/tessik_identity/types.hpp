#pragma once
// The identity and access library's alert record and its severity, the authentication event and the
// figures its report modules checkpoint.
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

// What a report-layout module checkpoints: how much it saw, how much of that stood out, the score
// its computation gave, and when. Each module names it after its report.
struct ReportFigures {
    std::uint64_t seen = 0;
    std::uint64_t flagged = 0;
    double score = 0.0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_identity::types
