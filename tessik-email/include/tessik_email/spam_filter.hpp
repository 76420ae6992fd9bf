#pragma once
// Scores messages for spam against a phrase list, over a one-day window of events.
#include <array>
#include <string_view>

#include "tessik_email/types.hpp"

namespace tessik_email::spam_filter {

// Lower case, as written.
inline constexpr std::array<std::string_view, 14> kSpamPhrases{
    "buy now",       "free money",    "act now",         "limited time",  "click here",
    "congratulations", "you have won", "nigerian prince", "wire transfer", "urgent",
    "unsubscribe",   "viagra",        "casino",          "lottery",
};

}  // namespace tessik_email::spam_filter
