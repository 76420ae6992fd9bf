#pragma once
// Notices messages and accounts that pose as known people.
#include <cstdint>
#include <string>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::impersonation_detector {

struct IdentityProfile {
    std::string name;
    std::string email;
    std::string title;
    std::string department;
    std::string phone;
};

struct ImpersonationEvent {
    std::string claimed_identity;
    std::string actual_sender;
    std::string channel;
    std::int64_t timestamp = 0;
    std::uint64_t confidence_permille = 0;
};

struct ImpersonationReport {
    std::uint64_t events = 0;
    std::uint64_t confirmed = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_soceng::impersonation_detector
