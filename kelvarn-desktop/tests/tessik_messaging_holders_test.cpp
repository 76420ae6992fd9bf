// The holders of the 27 report and window-summary modules of the messaging, web and social-engineering
// domains: their sizes, the holders they go without, their compute function over the Parts' cases and
// their stream fold.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tessik/messaging_modules.hpp"

namespace {

namespace kit = tessik_core::kit;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a built module's holders hold; the defaults are the report skeleton's.
struct Shape {
    std::size_t levels = 6;
    std::size_t level_capacity = 64;
    std::size_t history_limit = 4'096;
    std::size_t batch = 128;
    std::size_t prune_limit = 10'000;
    std::optional<std::int64_t> max_age_seconds = std::nullopt;
    bool dedup = true;
    bool matrix = true;
    bool compressed = true;
    std::optional<std::pair<std::size_t, std::size_t>> codec = std::nullopt;  // entries, dimension
    friend bool operator==(const Shape&, const Shape&) = default;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << "{levels " << s.levels << "x" << s.level_capacity << ", history " << s.history_limit << ", batch "
        << s.batch << ", prune " << s.prune_limit << " / " << (s.max_age_seconds ? *s.max_age_seconds : -1)
        << "s, dedup " << s.dedup << ", matrix " << s.matrix << ", compressed " << s.compressed << ", codec "
        << (s.codec ? s.codec->first : 0) << "}";
}

template <typename M>
Shape shape_of(const M& m) {
    Shape s;
    m.checkpoints.read([&](const auto& h) {
        s.levels = h.level_count();
        s.level_capacity = h.level_capacity();
        EXPECT_FALSE(h.merge().has_value());
    });
    s.history_limit = m.computation.read([](const auto& c) { return c.max_inputs(); });
    s.batch = m.stream.read([](const auto& st) { return st.batch_size(); });
    m.pruned.read([&](const auto& p) {
        s.prune_limit = p.max_entries();
        if (p.max_age()) s.max_age_seconds = std::chrono::duration_cast<std::chrono::seconds>(*p.max_age()).count();
    });
    s.dedup = m.dedup.has_value();
    s.matrix = m.matrix.has_value();
    s.compressed = m.compressed.has_value();
    if (m.codec) s.codec = m.codec->read([](const auto& c) { return std::pair{c.k(), c.dim()}; });
    return s;
}

struct Score {
    std::vector<double> values;
    double expected;
};

// The stream as built, then its fold: a report stream of doubles folds 1, 1 into 0.0; a window
// summary counts batches of 3 and 64 events (67).
template <typename M>
double folded(const M& m) {
    return m.stream.read([](const auto& st) {
        auto acc = st.accumulated();
        if constexpr (std::is_same_v<decltype(acc), double>) {
            EXPECT_EQ(acc, 0.0);
            const std::vector<double> batch{1.0, 1.0};
            st.reducer()(acc, std::span<const double>(batch));
            return acc;
        } else {
            EXPECT_EQ(acc.count, 0u);
            const std::vector<std::uint64_t> three(3, 7), sixty_four(64, 1);
            st.reducer()(acc, std::span<const std::uint64_t>(three));
            st.reducer()(acc, std::span<const std::uint64_t>(sixty_four));
            return static_cast<double>(acc.count);
        }
    });
}

template <typename M, typename... Args>
void check(const char* name, const Shape& expected, const std::vector<Score>& scores, double fold, Args... args) {
    SCOPED_TRACE(name);
    const M m(args...);
    EXPECT_EQ(shape_of(m), expected);
    for (const auto& s : scores) {
        std::vector<kit::compute::Input> in;
        for (double v : s.values) in.emplace_back("x", v);
        const double got = m.computation.read([&](const auto& c) { return (*c.compute())(in); });
        EXPECT_DOUBLE_EQ(got, s.expected) << ::testing::PrintToString(s.values);
    }
    EXPECT_DOUBLE_EQ(folded(m), fold);
    m.diffs.read([](const auto& d) {
        EXPECT_TRUE(d.diffs().empty());
        EXPECT_TRUE(d.current().empty());
    });
}

constexpr double kTenth = 0.19;         // 1, 1 smoothed by a tenth
constexpr double kTwentieth = 0.0975;   // 1, 1 smoothed by a twentieth
constexpr double kCounted = 67;         // batches of 3 and 64 events
const std::vector<Score> kAboveHalf{{{}, 0}, {{0.5, 0.7}, 50}, {{0.4, 0.9}, 50}, {{0.5}, 0}, {{kNaN}, 0}};
const std::vector<Score> kAboveZero{{{}, 0}, {{0.0, 1.0}, 50}, {{0.0, 0.2}, 50}, {{-1.0}, 0}, {{-0.0}, 0}};
const std::vector<Score> kMean{{{}, 0}, {{1.0, 2.0}, 1.5}, {{0.0, 1.0}, 0.5}};

TEST(MessagingHolders, Email) {
    using namespace tessik_email;
    const Shape day_window{.batch = 64, .prune_limit = 100'000, .max_age_seconds = 86'400};
    check<spam_filter::SpamFilter>("Spam Filter", day_window, kAboveZero, kCounted, 0.7);
    check<attachment_scanner::AttachmentScanner>("Attachment Scanner", {}, kAboveHalf, kTenth);
    check<email_rate_limiter::EmailRateLimiter>("Rate Limiter", {}, kAboveHalf, kTenth, std::uint64_t{100},
                                                std::uint64_t{60});
    check<link_analyzer::LinkAnalyzer>("Link Analyzer", {}, kAboveHalf, kTenth);
    check<phishing_detect::PhishingDetector>("Phishing Detect", {}, kAboveHalf, kTenth);
    check<quarantine::QuarantineManager>("Quarantine", {}, kMean, kTenth);
    check<spf_checker::SpfChecker>("SPF Checker", {.history_limit = 2'048, .prune_limit = 50'000},
                                   {{{}, 0}, {{1.0, 0.5}, 0.5}, {{0.99}, 0}, {{2.0, 1.0}, 1}}, kTwentieth);
}

TEST(MessagingHolders, Web) {
    using namespace tessik_web;
    check<bot_detector::BotDetector>("Bot Detector", {.batch = 256, .prune_limit = 100'000},
                                     {{{}, 0}, {{0.7, 0.69}, 0.5}, {{0.7, 0.9}, 1}}, kTwentieth, std::uint64_t{100});
    check<session_protector::SessionProtector>("Session Protector", {.prune_limit = 100'000}, kMean, kTenth);
    check<ssl_inspector::SslInspector>("SSL Inspector", {.prune_limit = 50'000},
                                       {{{}, 100}, {{0.4, 0.5}, 50}, {{0.5}, 0}}, kTenth);
}

TEST(MessagingHolders, Browser) {
    using namespace tessik_browser;
    const Shape day{.batch = 64, .prune_limit = 50'000, .max_age_seconds = 86'400};
    Shape week = day;
    week.max_age_seconds = 604'800;
    check<download_scanner::DownloadScanner>("Download Scanner", {}, {{{}, 0}, {{0.5, 0.6}, 50}, {{0.5}, 0}}, kTenth);
    check<cookie_guard::CookieGuard>("Cookie Guard", day, kAboveZero, kCounted);
    check<extension_scanner::ExtensionScanner>("Extension Scanner", week, kAboveZero, kCounted);
    check<script_analyzer::ScriptAnalyzer>("Script Analyzer", day, kAboveZero, kCounted);
    check<url_filter::UrlFilter>("URL Filter", day, kAboveZero, kCounted);
}

TEST(MessagingHolders, Api) {
    using namespace tessik_api;
    const Shape hour{.batch = 64, .prune_limit = 50'000, .max_age_seconds = 3'600};
    check<graphql_blocker::GraphqlBlocker>("GraphQL Blocker", {.history_limit = 2'048, .prune_limit = 50'000},
                                           {{{}, 0}, {{1.0, 0.999}, 0.5}, {{2.5}, 1}}, kTwentieth, std::uint32_t{10});
    check<payload_inspector::PayloadInspector>("Payload Inspector", hour, kAboveZero, kCounted);
    check<rate_limiter::RateLimiter>("Rate Limiter",
                                     {.batch = 64, .prune_limit = 100'000, .max_age_seconds = 7'200}, kAboveZero,
                                     kCounted, std::uint64_t{1'000});
    check<schema_validator::SchemaValidator>("Schema Validator", hour, kAboveZero, kCounted);
}

TEST(MessagingHolders, Phishing) {
    using namespace tessik_phishing;
    check<lookalike_domain::LookalikeDomainMonitor>("Lookalike Domain", {}, kAboveHalf, kTenth);
    check<vishing_detector::VishingDetector>("Vishing Detector", {}, kAboveHalf, kTenth);
}

TEST(MessagingHolders, Soceng) {
    using namespace tessik_soceng;
    check<osint_monitor::OsintMonitor>("OSINT Monitor", {}, {{{}, 0}, {{0.8}, 0}, {{0.81}, 100}}, kTenth);
    check<deepfake_detector::DeepfakeDetector>(
        "Deepfake Detector",
        {.history_limit = 2'048,
         .batch = 64,
         .dedup = false,
         .matrix = false,
         .compressed = false,
         .codec = {{128, 12}}},
        kMean, kTwentieth);
    check<awareness_tracker::AwarenessTracker>("Awareness Tracker", {.prune_limit = 20'000},
                                               {{{}, 100}, {{70.0, 69.9}, 50}, {{kNaN}, 0}}, kTenth);
    check<impersonation_detector::ImpersonationDetector>("Impersonation", {}, kAboveHalf, kTenth);
    check<phishing_simulator::PhishingSimulator>("Phishing Simulator", {.history_limit = 2'048}, kMean, kTenth);
    check<pretexting_detector::PretextingDetector>("Pretexting Detect", {}, kAboveHalf, kTenth);
}

// The deepfake detector's codebook has room for its 128 entries before anything is trained.
TEST(MessagingHolders, DeepfakeCodecIsEmptyAndPresized) {
    const tessik_soceng::deepfake_detector::DeepfakeDetector m;
    m.codec->read([](const auto& c) {
        EXPECT_FALSE(c.trained());
        EXPECT_EQ(c.codebook().capacity(), 128u);
    });
}

}  // namespace
