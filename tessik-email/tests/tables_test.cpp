// The e-mail library's built-in tables, as typed in.
#include "tessik_email/attachment_scanner.hpp"
#include "tessik_email/dlp_scanner.hpp"
#include "tessik_email/link_analyzer.hpp"
#include "tessik_email/phishing_detect.hpp"
#include "tessik_email/spam_filter.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <tessik_core/regex.hpp>

namespace {

namespace email = tessik_email;
using email::types::Severity;

TEST(EmailTables, PhraseListsCountFirstAndLast) {
    const auto& spam = email::spam_filter::kSpamPhrases;
    EXPECT_EQ(spam.size(), 14u);
    EXPECT_EQ(spam.front(), "buy now");
    EXPECT_EQ(spam[7], "nigerian prince");
    EXPECT_EQ(spam.back(), "lottery");

    const auto& phishing = email::phishing_detect::kPhishingPhrases;
    EXPECT_EQ(phishing.size(), 10u);
    EXPECT_EQ(phishing.front(), "verify your account");
    EXPECT_EQ(phishing.back(), "action required");

    const auto& markers = email::link_analyzer::kLinkMarkers;
    ASSERT_EQ(markers.size(), 5u);
    EXPECT_EQ(markers[0].size(), 6u);
    EXPECT_EQ(markers[1].size(), 11u);
    EXPECT_EQ(markers[2], "data:text/html");
    EXPECT_EQ(markers[3], "javascript:");
    EXPECT_EQ(markers.back(), "@");

    const auto& extensions = email::attachment_scanner::kDangerousExtensions;
    EXPECT_EQ(extensions.size(), 20u);
    EXPECT_EQ(extensions.front(), "exe");
    EXPECT_EQ(extensions.back(), "lnk");
    EXPECT_EQ(email::attachment_scanner::kMaxAttachmentBytes, 26'214'400u);
}

TEST(EmailTables, DlpRulesInOrderWithSeverities) {
    const auto& rules = email::dlp_scanner::kDlpRules;
    ASSERT_EQ(rules.size(), 7u);
    EXPECT_EQ(rules.front().name, "Credit Card");
    EXPECT_EQ(rules.front().pattern.size(), 35u);
    EXPECT_EQ(rules[1].pattern, R"(\d{3}-\d{2}-\d{4})");
    EXPECT_EQ(rules[3].name, "Password");
    EXPECT_EQ(rules[3].pattern, "password");
    EXPECT_EQ(rules[4].pattern.size(), 18u);
    EXPECT_EQ(rules[5].pattern.size(), 4u);
    EXPECT_EQ(rules.back().name, "Bank Account");
    EXPECT_EQ(rules.back().pattern, "account.*number");
    for (std::size_t i : {0u, 1u, 4u, 5u}) EXPECT_EQ(rules[i].severity, Severity::Critical) << i;
    for (std::size_t i : {2u, 3u, 6u}) EXPECT_EQ(rules[i].severity, Severity::High) << i;
}

// The scanner never compiles its rules; this keeps them valid expressions that find what they name.
TEST(EmailTables, DlpPatternsCompileAndFindTheirData) {
    const std::array<std::string_view, 7> samples{
        "card 4111 1111-1111 1111 on file",
        "ssn 078-05-1120",
        "the api_key is here",
        "my password is",
        "-----BEGIN RSA PRIVATE KEY-----",
        "AKIAIOSFODNN7EXAMPLE",
        "account routing number",
    };
    const auto& rules = email::dlp_scanner::kDlpRules;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        auto re = tessik_core::regex::Regex::compile(rules[i].pattern);
        ASSERT_TRUE(re.has_value()) << rules[i].name;
        EXPECT_EQ(re->is_match(samples[i]).value_or(false), true) << rules[i].name;
    }
    auto card = tessik_core::regex::Regex::compile(rules[0].pattern);
    EXPECT_FALSE(card->is_match("4111 1111 1111 111").value_or(true));  // fifteen digits
}

}  // namespace
