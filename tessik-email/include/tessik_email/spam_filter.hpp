#pragma once
// Scores messages for spam against a phrase list, over a one-day window of events.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>
#include <tessik_core/kit/tables.hpp>

#include "tessik_email/types.hpp"

namespace tessik_email::spam_filter {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct SpamFilter : kit::Window<SpamFilter, types::EmailAlert, std::string, double, SpamWindowSummary> {
    static constexpr auto components = kit::components({{"spam_cache", 4_MiB}, {"spam_audit", 128_KiB}});
    static constexpr kit::WindowParams params{
        .cache_capacity = 100'000, .prune_limit = 100'000, .max_age = std::chrono::seconds(86'400)};
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    // The score from which a message counts as spam; kept as given, unchecked.
    explicit SpamFilter(double threshold) : threshold(threshold) { kit::load(phrases, kSpamPhrases); }

    kit::Locked<std::vector<std::string>> phrases;
    kit::Locked<kit::Set<std::string>> blocked_senders;
    kit::Locked<kit::Set<std::string>> trusted_senders;
    double threshold;
    kit::Counters<2> counters{};
};

}  // namespace tessik_email::spam_filter
