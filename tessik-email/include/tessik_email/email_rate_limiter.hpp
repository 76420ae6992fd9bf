#pragma once
// Limits how many messages a sender may send in a window.
#include <cstdint>
#include <string>

#include "tessik_email/message_report.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::email_rate_limiter {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct EmailRateLimiter : message_report::MessageReport<EmailRateLimiter, std::uint64_t, EmailRateReport> {
    static constexpr auto components = kit::components({{"email_rl_cache", 2_MiB}, {"email_rl_audit", 512_KiB}});

    // Messages a sender may send per window, and the window in seconds; both kept as given.
    EmailRateLimiter(std::uint64_t max_messages, std::uint64_t window_seconds)
        : max_messages(max_messages), window_seconds(window_seconds) {}

    kit::Locked<kit::Map<std::string, SenderWindow>> senders;
    std::uint64_t max_messages;
    std::uint64_t window_seconds;
    kit::Counters<2> counters{};
};

}  // namespace tessik_email::email_rate_limiter
