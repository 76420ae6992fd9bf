#pragma once
// Spots invented pretexts in calls and messages: false urgency, borrowed authority.
#include <cstdint>
#include <string>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::pretexting_detector {

struct PretextingEvent {
    std::string channel;
    std::string claimed_role;
    std::string request;
    std::int64_t timestamp = 0;
    std::uint64_t risk_permille = 0;
};

// One requester's tally.
struct RequesterTally {
    std::uint64_t requests = 0;
    std::uint64_t flagged = 0;
    std::int64_t last_seen = 0;
};

struct PretextingReport {
    std::uint64_t events = 0;
    std::uint64_t flagged = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_soceng::pretexting_detector
