#pragma once
// Looks for the wording of credential-phishing messages.
#include <array>
#include <cstdint>
#include <string_view>

#include "tessik_email/types.hpp"

namespace tessik_email::phishing_detect {

inline constexpr std::array<std::string_view, 10> kPhishingPhrases{
    "verify your account", "confirm your identity", "suspended your account", "unusual activity",
    "click immediately",   "reset your password",   "update your payment",    "your account will be",
    "within 24 hours",     "action required",
};

struct PhishingReport {
    std::uint64_t messages = 0;
    std::uint64_t flagged = 0;
    double phishing_rate = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_email::phishing_detect
