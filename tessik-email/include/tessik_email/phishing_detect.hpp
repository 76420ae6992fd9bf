#pragma once
// Looks for the wording of credential-phishing messages.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/tables.hpp>

#include "tessik_email/message_report.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::phishing_detect {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct PhishingDetector : message_report::MessageReport<PhishingDetector, std::uint32_t, PhishingReport> {
    static constexpr auto components = kit::components({{"phish_cache", 4_MiB}, {"phish_audit", 512_KiB}});

    PhishingDetector() { kit::load(phrases, kPhishingPhrases); }

    kit::Locked<kit::Set<std::string>> reported_senders;
    std::vector<std::string> phrases;  // never changed after construction, so not locked
    kit::Counters<2> counters{};
};

}  // namespace tessik_email::phishing_detect
