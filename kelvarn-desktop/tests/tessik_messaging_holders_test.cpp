// The holders of the 27 report and window-summary modules of the messaging, web and social-engineering
// domains: their sizes, the holders they go without, their compute function over cases that tell each
// threshold, comparison and empty value apart, and their stream fold.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/holder_check.hpp"
#include "tessik/messaging_modules.hpp"

namespace {

using namespace holder_check;
using namespace std::chrono_literals;

// Starting from 0, the first 1 gives 0.1 and the second 0.1 + 0.9 * 0.1 = 0.19.
constexpr double kTenth = 0.19;         // 1, 1 smoothed by a tenth
// By the same steps, 0.05 and then 0.05 + 0.95 * 0.05 = 0.0975.
constexpr double kTwentieth = 0.0975;   // 1, 1 smoothed by a twentieth
const std::vector<Computed> kAboveHalf{{{}, 0}, {{0.5, 0.7}, 50}, {{0.4, 0.9}, 50}, {{0.5}, 0}, {{kNaN}, 0}};
// {0.0, 0.2} gives 50, which a threshold of a half would turn into 0. The -1.0 case tells "above
// zero" from "not zero", and negative zero does not count either.
const std::vector<Computed> kAboveZero{{{}, 0}, {{0.0, 1.0}, 50}, {{0.0, 0.2}, 50}, {{-1.0}, 0}, {{-0.0}, 0}};
// The zero in {0.0, 1.0} is part of the average: 1 / 2 = 0.5, where skipping it would give 1. An
// empty list gives 0 instead of a division by zero.
const std::vector<Computed> kMean{{{}, 0}, {{1.0, 2.0}, 1.5}, {{0.0, 1.0}, 0.5}};

// Most report modules: the skeleton's sizes, a share above a half, smoothed by a tenth.
const HolderRow kAboveHalfReport{.computed = kAboveHalf, .folded = ones_folded(kTenth)};

TEST(MessagingHolders, Email) {
    using namespace tessik_email;
    // 86'400 seconds is 24 hours. No fold is named, so that field keeps the default of HolderRow.
    const HolderRow day_window{.batch = 64, .prune_limit = 100'000, .max_age = 86'400s, .computed = kAboveZero};
    check_holders<spam_filter::SpamFilter>("Spam Filter", day_window, 0.7);
    check_holders<attachment_scanner::AttachmentScanner>("Attachment Scanner", kAboveHalfReport);
    check_holders<email_rate_limiter::EmailRateLimiter>("Rate Limiter", kAboveHalfReport, std::uint64_t{100},
                                                        std::uint64_t{60});
    check_holders<link_analyzer::LinkAnalyzer>("Link Analyzer", kAboveHalfReport);
    check_holders<phishing_detect::PhishingDetector>("Phishing Detect", kAboveHalfReport);
    // Differs from kAboveHalfReport in the compute function alone: a plain mean in place of a
    // share.
    check_holders<quarantine::QuarantineManager>("Quarantine", {.computed = kMean, .folded = ones_folded(kTenth)});
    // The result is a fraction from 0 to 1, not a percentage. A value counts from 1.0 upwards:
    // {1.0, 0.5} gives 1 of 2 = 0.5, and 0.99 does not count.
    check_holders<spf_checker::SpfChecker>(
        "SPF Checker", {.history = 2'048,
                        .prune_limit = 50'000,
                        .computed = {{{}, 0}, {{1.0, 0.5}, 0.5}, {{0.99}, 0}, {{2.0, 1.0}, 1}},
                        .folded = ones_folded(kTwentieth)});
}

TEST(MessagingHolders, Web) {
    using namespace tessik_web;
    // A fraction again, with 0.7 itself counted: {0.7, 0.69} gives 0.5 and {0.7, 0.9} gives 1.
    check_holders<bot_detector::BotDetector>("Bot Detector",
                                             {.batch = 256,
                                              .prune_limit = 100'000,
                                              .computed = {{{}, 0}, {{0.7, 0.69}, 0.5}, {{0.7, 0.9}, 1}},
                                              .folded = ones_folded(kTwentieth)},
                                             std::uint64_t{100});
    check_holders<session_protector::SessionProtector>(
        "Session Protector", {.prune_limit = 100'000, .computed = kMean, .folded = ones_folded(kTenth)});
    // This one counts values below a half, so 0.4 counts and 0.5 does not, and an empty list gives
    // 100 where most others give 0.
    check_holders<ssl_inspector::SslInspector>(
        "SSL Inspector",
        {.prune_limit = 50'000, .computed = {{{}, 100}, {{0.4, 0.5}, 50}, {{0.5}, 0}}, .folded = ones_folded(kTenth)});
}

TEST(MessagingHolders, Browser) {
    using namespace tessik_browser;
    const HolderRow day{.batch = 64, .prune_limit = 50'000, .max_age = 86'400s, .computed = kAboveZero};
    // A copy, so that the week differs from the day in its age limit alone and later changes to
    // the day carry over.
    HolderRow week = day;
    // 7 * 86'400 = 604'800 seconds.
    week.max_age = 604'800s;
    check_holders<download_scanner::DownloadScanner>(
        "Download Scanner", {.computed = {{{}, 0}, {{0.5, 0.6}, 50}, {{0.5}, 0}}, .folded = ones_folded(kTenth)});
    check_holders<cookie_guard::CookieGuard>("Cookie Guard", day);
    check_holders<extension_scanner::ExtensionScanner>("Extension Scanner", week);
    check_holders<script_analyzer::ScriptAnalyzer>("Script Analyzer", day);
    check_holders<url_filter::UrlFilter>("URL Filter", day);
}

TEST(MessagingHolders, Api) {
    using namespace tessik_api;
    const HolderRow hour{.batch = 64, .prune_limit = 50'000, .max_age = 3'600s, .computed = kAboveZero};
    // The single value 2.5 gives 1, which shows that values are counted and neither summed nor
    // averaged; 0.999 falls short of the threshold of 1.
    check_holders<graphql_blocker::GraphqlBlocker>("GraphQL Blocker",
                                                   {.history = 2'048,
                                                    .prune_limit = 50'000,
                                                    .computed = {{{}, 0}, {{1.0, 0.999}, 0.5}, {{2.5}, 1}},
                                                    .folded = ones_folded(kTwentieth)},
                                                   std::uint32_t{10});
    check_holders<payload_inspector::PayloadInspector>("Payload Inspector", hour);
    // Keeps twice the hour used by its neighbours, 7'200 seconds, and prunes at 100'000 instead of
    // 50'000, so it cannot share their row.
    check_holders<rate_limiter::RateLimiter>(
        "Rate Limiter", {.batch = 64, .prune_limit = 100'000, .max_age = 7'200s, .computed = kAboveZero},
        std::uint64_t{1'000});
    check_holders<schema_validator::SchemaValidator>("Schema Validator", hour);
}

TEST(MessagingHolders, Phishing) {
    using namespace tessik_phishing;
    check_holders<lookalike_domain::LookalikeDomainMonitor>("Lookalike Domain", kAboveHalfReport);
    check_holders<vishing_detector::VishingDetector>("Vishing Detector", kAboveHalfReport);
}

TEST(MessagingHolders, Soceng) {
    using namespace tessik_soceng;
    // The threshold is 0.8 and the comparison strict: 0.8 gives 0 and 0.81 gives 100, as a
    // percentage.
    check_holders<osint_monitor::OsintMonitor>(
        "OSINT Monitor", {.computed = {{{}, 0}, {{0.8}, 0}, {{0.81}, 100}}, .folded = ones_folded(kTenth)});
    // The one row here that switches off the dedup, matrix and compressed holders and that expects
    // a codec; the 128 is the codebook size checked again in the last test.
    check_holders<deepfake_detector::DeepfakeDetector>("Deepfake Detector",
                                                       {.history = 2'048,
                                                        .batch = 64,
                                                        .dedup = false,
                                                        .matrix = false,
                                                        .compressed = false,
                                                        .codec = {{128, 12}},
                                                        .computed = kMean,
                                                        .folded = ones_folded(kTwentieth)});
    // Exactly one of 70.0 and 69.9 counts, so the boundary lies between them. An empty list gives
    // 100 but a lone NaN gives 0, so the two cases must not be merged.
    check_holders<awareness_tracker::AwarenessTracker>(
        "Awareness Tracker", {.prune_limit = 20'000,
                              .computed = {{{}, 100}, {{70.0, 69.9}, 50}, {{kNaN}, 0}},
                              .folded = ones_folded(kTenth)});
    check_holders<impersonation_detector::ImpersonationDetector>("Impersonation", kAboveHalfReport);
    check_holders<phishing_simulator::PhishingSimulator>(
        "Phishing Simulator", {.history = 2'048, .computed = kMean, .folded = ones_folded(kTenth)});
    check_holders<pretexting_detector::PretextingDetector>("Pretexting Detect", kAboveHalfReport);
}

// The deepfake detector's codebook has room for its 128 entries before anything is trained.
TEST(MessagingHolders, DeepfakeCodecIsEmptyAndPresized) {
    // Const, so the test can only look at the codec in its state after construction.
    const tessik_soceng::deepfake_detector::DeepfakeDetector m;
    m.codec->read([](const auto& c) {
        EXPECT_FALSE(c.trained());
        // Capacity and not size is compared, as the room is reserved while the codec is still
        // untrained.
        EXPECT_EQ(c.codebook().capacity(), 128u);
    });
}

}  // namespace
