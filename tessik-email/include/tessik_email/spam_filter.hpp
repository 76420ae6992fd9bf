#pragma once
// Scores messages for spam against a phrase list, over a one-day window of events.
#include <array>
#include <cstdint>
#include <string_view>

#include "tessik_email/types.hpp"

namespace tessik_email::spam_filter {

// Lower case, as written.
inline constexpr std::array<std::string_view, 14> kSpamPhrases{
    "buy now",       "free money",    "act now",         "limited time",  "click here",
    "congratulations", "you have won", "nigerian prince", "wire transfer", "urgent",
    "unsubscribe",   "viagra",        "casino",          "lottery",
};

// One window of the filter's events.
struct SpamWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t spam = 0;
};

}  // namespace tessik_email::spam_filter
