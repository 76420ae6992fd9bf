// What the e-mail modules keep at construction beside their tables: list room, alert copies and arguments.
#include "tessik_email/attachment_scanner.hpp"
#include "tessik_email/dlp_scanner.hpp"
#include "tessik_email/email_rate_limiter.hpp"
#include "tessik_email/link_analyzer.hpp"
#include "tessik_email/phishing_detect.hpp"
#include "tessik_email/quarantine.hpp"
#include "tessik_email/spam_filter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tessik_core/compression.hpp>

namespace {

namespace email = tessik_email;

// Each list is pre-sized for exactly its rows (their texts are in the tables fixture).
TEST(EmailModules, ListsHaveNoSpareRoom) {
    const email::spam_filter::SpamFilter spam(0.7);
    EXPECT_EQ(spam.phrases.read([](const auto& l) { return l.capacity(); }), 14u);
    EXPECT_EQ(email::phishing_detect::PhishingDetector{}.phrases.capacity(), 10u);
    EXPECT_EQ(email::link_analyzer::LinkAnalyzer{}.markers.capacity(), 5u);
    EXPECT_EQ(email::dlp_scanner::DlpScanner{}.rules.capacity(), 7u);
}

// The copy carries the two optional texts, present or absent, with the rest of the record.
TEST(EmailModules, AlertsCopyTheOptionalTexts) {
    email::spam_filter::SpamFilter spam(0.7);
    EXPECT_TRUE(spam.alerts().empty());
    email::types::EmailAlert alert{"spam", "Spam", "3 phrases", {std::string("msg-1"), std::nullopt}, 1'700'000'000,
                                   email::types::Severity::High};
    spam.alert_list.write([&](auto& list) { list.push_back(alert); });
    const auto first = spam.alerts();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], alert);
    EXPECT_EQ(first[0].notes[0], "msg-1");
    EXPECT_FALSE(first[0].notes[1].has_value());
    EXPECT_EQ(spam.alerts(), first);
}

TEST(EmailModules, ArgumentsAreKeptUnchecked) {
    for (double t : {0.7, 1.5, -1.0}) EXPECT_EQ(email::spam_filter::SpamFilter(t).threshold, t);

    const email::email_rate_limiter::EmailRateLimiter bootstrap(100, 60);
    EXPECT_EQ(bootstrap.max_messages, 100u);
    EXPECT_EQ(bootstrap.window_seconds, 60u);
    const email::email_rate_limiter::EmailRateLimiter zeros(0, 0);
    EXPECT_EQ(zeros.max_messages, 0u);
    EXPECT_EQ(zeros.window_seconds, 0u);
}

TEST(EmailModules, AttachmentExtensionsAreExactLowerCaseNames) {
    const email::attachment_scanner::AttachmentScanner scanner;
    scanner.dangerous_extensions.read([](const auto& set) {
        EXPECT_FALSE(set.contains(".exe"));
        EXPECT_FALSE(set.contains("EXE"));
    });
    EXPECT_TRUE(scanner.known_bad_hashes.copy().empty());
    const email::quarantine::QuarantineManager quarantine;
    EXPECT_TRUE(quarantine.held.copy().empty());
}

// A quarantined message survives the cache's cold tier, member order included.
TEST(EmailModules, QuarantinedEmailRoundTripsThroughColdStorage) {
    const email::quarantine::QuarantinedEmail e{"<id@host>", "a@b.example", "Invoice", "phishing",
                                                {"x@corp.example", "y@corp.example"}, 1'700'000'000, 4'096};
    EXPECT_EQ(nlohmann::ordered_json(e).dump(),
              R"({"message_id":"<id@host>","sender":"a@b.example","subject":"Invoice","reason":"phishing",)"
              R"("recipients":["x@corp.example","y@corp.example"],"quarantined_at":1700000000,"size_bytes":4096})");
    auto packed = tessik_core::compression::serialize_and_compress(e);
    ASSERT_TRUE(packed.has_value());
    auto back = tessik_core::compression::decompress_and_deserialize<email::quarantine::QuarantinedEmail>(*packed);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->recipients, e.recipients);
    EXPECT_EQ(back->size_bytes, e.size_bytes);
    EXPECT_EQ(back->reason, e.reason);
}

}  // namespace
