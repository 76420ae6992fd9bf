// The e-mail library's built-in lists, rules and fixed limits, as the modules hold them after
// `new`, compared whole with the fixture; and the data-leak patterns as working expressions.
#include "tessik_email/attachment_scanner.hpp"
#include "tessik_email/dkim_validator.hpp"
#include "tessik_email/dlp_scanner.hpp"
#include "tessik_email/dmarc_enforcer.hpp"
#include "tessik_email/email_encrypt.hpp"
#include "tessik_email/header_analyzer.hpp"
#include "tessik_email/link_analyzer.hpp"
#include "tessik_email/phishing_detect.hpp"
#include "tessik_email/quarantine.hpp"
#include "tessik_email/spam_filter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/regex.hpp>
#include <tessik_testing/golden.hpp>

namespace {

namespace email = tessik_email;

TEST(EmailTables, ListsRulesAndLimitsAsBuilt) {
    const email::spam_filter::SpamFilter spam(0.7);
    const email::phishing_detect::PhishingDetector phishing;
    const email::link_analyzer::LinkAnalyzer links;
    const email::attachment_scanner::AttachmentScanner attachments;
    const email::dlp_scanner::DlpScanner dlp;
    const email::dkim_validator::DkimValidator dkim;
    const email::dmarc_enforcer::DmarcEnforcer dmarc;
    const email::header_analyzer::HeaderAnalyzer headers;
    const email::email_encrypt::EmailEncrypt encrypt;
    const email::quarantine::QuarantineManager quarantine;

    using golden::row;

    golden::Tables t;
    t.add_all("spam phrases", spam.phrases.copy());
    t.add_all("phishing phrases", phishing.phrases);
    t.add_all("link markers", links.markers);
    t.add_all("dangerous extension rows", email::attachment_scanner::kDangerousExtensions);
    t.add_sorted("dangerous extension set, sorted", attachments.dangerous_extensions.copy());
    t.add_all("dlp rules", dlp.rules, [](const email::dlp_scanner::DlpRule& r) {
        return row(r.name, r.pattern, severity_name(r.severity));
    });
    t.add("limits", row("Attachment Scanner", "maximum attachment bytes", attachments.max_attachment_bytes))
        .add("limits", row("Email DLP", "limit", dlp.max_findings))
        .add("limits", row("DKIM Validator", "limit", dkim.max_domains))
        .add("limits", row("DMARC Enforcer", "limit", dmarc.max_domains))
        .add("limits", row("Header Analyzer", "limit", headers.max_tracked))
        .add("limits", row("Email Encrypt", "limit", encrypt.max_recipients))
        .add("limits", row("Quarantine", "limit", quarantine.max_held));
    golden::expect_fixture(t, "email_tables.txt");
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
