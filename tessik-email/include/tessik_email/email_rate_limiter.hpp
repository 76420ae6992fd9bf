#pragma once
// Limits how many messages a sender may send in a window.
#include <cstdint>

#include "tessik_email/types.hpp"

namespace tessik_email::email_rate_limiter {

// One sender's count in the current window.
struct SenderWindow {
    std::uint64_t sent = 0;
    std::uint64_t window_start = 0;
    std::uint64_t rejected = 0;
};

struct EmailRateReport {
    std::uint64_t senders = 0;
    std::uint64_t limited = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_email::email_rate_limiter
