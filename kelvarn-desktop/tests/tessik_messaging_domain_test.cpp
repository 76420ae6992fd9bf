// The e-mail, web, browser, API, anti-phishing and social-engineering domains as the bootstrap builds
// them: every module's components, budgets, cache name and capacity split, each domain's alert
// sources, and the accounting once each domain is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "support/domain_check.hpp"
#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/messaging_modules.hpp"

using namespace app_lib::tessik;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

using namespace domain_check;

// The rows of each domain, in catalogue order.
const Rows kEmail = {
    {"Spam Filter", {{"spam_cache", 4 * MiB}, {"spam_audit", 128 * KiB}}, "spam_cache", 100'000},
    {"Attachment Scanner", {{"att_scan_cache", 4 * MiB}, {"att_scan_audit", 512 * KiB}}, "att_scan_cache", 100'000},
    {"DKIM Validator", {{"dkim_validator", 2 * MiB}}, "dkim_validator", 50'000},
    {"Email DLP", {{"dlp_scanner", 4 * MiB}}, "dlp_scanner", 50'000},  // 8 MiB once the data domain registers it
    {"DMARC Enforcer", {{"dmarc_enforcer", 2 * MiB}}, "dmarc_enforcer", 50'000},
    {"Email Encrypt", {{"email_encrypt", 2 * MiB}}, "email_encrypt", 50'000},
    {"Rate Limiter", {{"email_rl_cache", 2 * MiB}, {"email_rl_audit", 512 * KiB}}, "email_rl_cache", 100'000},
    {"Header Analyzer", {{"header_analyzer", 2 * MiB}}, "header_analyzer", 50'000},
    {"Link Analyzer", {{"link_cache", 4 * MiB}, {"link_audit", 512 * KiB}}, "link_cache", 100'000},
    {"Phishing Detect", {{"phish_cache", 4 * MiB}, {"phish_audit", 512 * KiB}}, "phish_cache", 100'000},
    {"Quarantine", {{"q_cache", 8 * MiB}, {"q_audit", 512 * KiB}}, "q_cache", 50'000},
    {"SPF Checker", {{"spf_cache", 2 * MiB}, {"spf_audit", 2 * MiB}}, "spf_cache", 50'000},
};

// In each row come the display name, the components with their budgets, the name of the cache
// component and the cache capacity. Where a module has several components, the cache is the first
// of them.
const Rows kWeb = {
    {"WAF Engine", {{"waf_engine", 4 * MiB}}, "waf_engine", 50'000},
    {"Bot Detector", {{"bot_cache", 4 * MiB}, {"bot_audit", 2 * MiB}}, "bot_cache", 100'000},
    {"Content Scanner", {{"content_scanner", 2 * MiB}}, "content_scanner", 50'000},
    // The same names as the identity domain's session manager; these budgets stand.
    {"Session Protector", {{"session_cache", 8 * MiB}, {"session_audit", 2 * MiB}}, "session_cache", 100'000},
    {"SSL Inspector", {{"ssl_cache", 4 * MiB}, {"ssl_audit", 1 * MiB}}, "ssl_cache", 50'000},
};

// Four of the five modules have no components and so no cache name, yet their capacity of 10,000
// is still checked. The domain's accounting therefore rests on Download Scanner alone: 4 MiB + 1
// MiB = 5 MiB.
const Rows kBrowser = {
    {"Download Scanner", {{"dl_cache", 4 * MiB}, {"dl_audit", 1 * MiB}}, "dl_cache", 100'000},
    {"Cookie Guard", {}, "", 10'000},
    {"Extension Scanner", {}, "", 10'000},
    {"Script Analyzer", {}, "", 10'000},
    {"URL Filter", {}, "", 10'000},
};

// Only GraphQL Blocker brings components here, 2 MiB + 2 MiB. "Rate Limiter" is also a row of
// kEmail with other values, so a lookup has to start from the right table.
const Rows kApi = {
    {"GraphQL Blocker", {{"gql_cache", 2 * MiB}, {"gql_log", 2 * MiB}}, "gql_cache", 10'000},
    {"Auth Enforcer", {}, "", 10'000},
    {"Payload Inspector", {}, "", 10'000},
    {"Rate Limiter", {}, "", 10'000},
    {"Schema Validator", {}, "", 10'000},
};

// A module with a single component uses it as its cache too, so Link Scanner and QR Scanner repeat
// the same name in both places.
const Rows kPhishing = {
    {"Lookalike Domain", {{"lookalike_cache", 4 * MiB}, {"lookalike_audit", 256 * KiB}}, "lookalike_cache", 50'000},
    {"Link Scanner", {{"link_scanner", 8 * MiB}}, "link_scanner", 200'000},
    {"QR Scanner", {{"qr_scanner", 1 * MiB}}, "qr_scanner", 10'000},
    {"Vishing Detector", {{"vishing_cache", 2 * MiB}, {"vishing_audit", 1 * MiB}}, "vishing_cache", 10'000},
};

// Deepfake Detector is the one row with three components; its capacity of 20,000 belongs to
// deepfake_sigs, the first of them.
const Rows kSoceng = {
    {"OSINT Monitor", {{"osint_cache", 4 * MiB}, {"osint_audit", 256 * KiB}}, "osint_cache", 10'000},
    {"Deepfake Detector",
     {{"deepfake_sigs", 4 * MiB}, {"deepfake_analyses", 4 * MiB}, {"deepfake_codec", 2 * MiB}},
     "deepfake_sigs",
     20'000},
    {"Awareness Tracker", {{"awareness_cache", 2 * MiB}, {"awareness_audit", 1 * MiB}}, "awareness_cache", 10'000},
    {"Impersonation", {{"impersonation_cache", 2 * MiB}, {"impersonation_audit", 256 * KiB}}, "impersonation_cache",
     10'000},
    {"Phishing Simulator", {{"sim_campaigns", 2 * MiB}, {"sim_audit", 2 * MiB}}, "sim_campaigns", 5'000},
    {"Pretexting Detect", {{"pretext_cache", 2 * MiB}, {"pretext_audit", 1 * MiB}}, "pretext_cache", 10'000},
};

TEST(MessagingDomains, SourcesRowsAndAccounting) {
    // The last two numbers of each entry are the component count and the sum of the budgets in
    // bytes, and both follow from the rows. For phishing, 2 + 1 + 1 + 2 = 6 components, and 4 MiB
    // + 256 KiB + 8 MiB + 1 MiB + 2 MiB + 1 MiB = 16.25 MiB = 17,039,360 bytes. A changed budget
    // in a row needs its total changed here as well.
    expect_domains({
        {"email", "Email Security", catalogue::email, kEmail, 19, 46'792'704},
        {"web", "Web App Security", catalogue::web, kWeb, 8, 28'311'552},
        {"browser", "Browser Security", catalogue::browser, kBrowser, 2, 5'242'880},
        {"api", "API Security", catalogue::api, kApi, 2, 4'194'304},
        {"phishing", "Anti-Phishing", catalogue::phishing, kPhishing, 6, 17'039'360},
        {"soceng", "Social Engineering", catalogue::soceng, kSoceng, 13, 27'787'264},
    });
}

// Pairs each module class with its row by display name. The table cannot be matched to the classes
// by the compiler, so a new row needs a line of its own here to have its module checked.
TEST(MessagingDomains, EmailModulesComponentsAndCache) {
    using namespace tessik_email;
    // Fixes the table for this test, so the lines below give the display name alone. The call is
    // qualified because inside its own initializer the plain name would mean this lambda.
    const auto row = [](std::string_view display) { return domain_check::row(kEmail, display); };
    // Some modules need values beyond the row, and these follow it. The holder tests pass the same
    // 0.7 for this module.
    check_module<spam_filter::SpamFilter>(row("Spam Filter"), 0.7);
    check_module<attachment_scanner::AttachmentScanner>(row("Attachment Scanner"));
    check_module<dkim_validator::DkimValidator>(row("DKIM Validator"));
    check_module<dlp_scanner::DlpScanner>(row("Email DLP"));
    check_module<dmarc_enforcer::DmarcEnforcer>(row("DMARC Enforcer"));
    check_module<email_encrypt::EmailEncrypt>(row("Email Encrypt"));
    // The braces make both arguments std::uint64_t, where bare numbers would be int.
    check_module<email_rate_limiter::EmailRateLimiter>(row("Rate Limiter"), std::uint64_t{100}, std::uint64_t{60});
    check_module<header_analyzer::HeaderAnalyzer>(row("Header Analyzer"));
    check_module<link_analyzer::LinkAnalyzer>(row("Link Analyzer"));
    // The display string is the key, not the class name: "Phishing Detect" finds the row for
    // PhishingDetector, and a string that differs from the table would not match.
    check_module<phishing_detect::PhishingDetector>(row("Phishing Detect"));
    check_module<quarantine::QuarantineManager>(row("Quarantine"));
    check_module<spf_checker::SpfChecker>(row("SPF Checker"));
}

// All five web rows are looked up in kWeb, including Session Protector, whose component names are
// shared with another domain but whose budgets here are 8 MiB and 2 MiB.
TEST(MessagingDomains, WebModulesComponentsAndCache) {
    using namespace tessik_web;
    const auto row = [](std::string_view display) { return domain_check::row(kWeb, display); };
    check_module<waf_engine::WafEngine>(row("WAF Engine"));
    check_module<bot_detector::BotDetector>(row("Bot Detector"), std::uint64_t{100});
    check_module<content_scanner::ContentScanner>(row("Content Scanner"));
    check_module<session_protector::SessionProtector>(row("Session Protector"));
    check_module<ssl_inspector::SslInspector>(row("SSL Inspector"));
}

TEST(MessagingDomains, BrowserModulesComponentsAndCache) {
    using namespace tessik_browser;
    const auto row = [](std::string_view display) { return domain_check::row(kBrowser, display); };
    check_module<download_scanner::DownloadScanner>(row("Download Scanner"));
    // This row has an empty component list and an empty cache name, as do the three that follow,
    // so for these modules the row pins the absence of components along with the capacity.
    check_module<cookie_guard::CookieGuard>(row("Cookie Guard"));
    check_module<extension_scanner::ExtensionScanner>(row("Extension Scanner"));
    check_module<script_analyzer::ScriptAnalyzer>(row("Script Analyzer"));
    check_module<url_filter::UrlFilter>(row("URL Filter"));
}

TEST(MessagingDomains, ApiModulesComponentsAndCache) {
    using namespace tessik_api;
    // Bound to kApi, so "Rate Limiter" below means the row without components and with capacity
    // 10,000, not the one in kEmail with 100,000.
    const auto row = [](std::string_view display) { return domain_check::row(kApi, display); };
    check_module<graphql_blocker::GraphqlBlocker>(row("GraphQL Blocker"), std::uint32_t{10});
    check_module<auth_enforcer::AuthEnforcer>(row("Auth Enforcer"));
    check_module<payload_inspector::PayloadInspector>(row("Payload Inspector"));
    // A different class from the e-mail domain's EmailRateLimiter, and it takes one value where
    // that one takes two.
    check_module<rate_limiter::RateLimiter>(row("Rate Limiter"), std::uint64_t{1'000});
    check_module<schema_validator::SchemaValidator>(row("Schema Validator"));
}

// Four checks for the four rows of kPhishing. The e-mail domain's PhishingDetector is a separate
// module with its row in kEmail.
TEST(MessagingDomains, PhishingModulesComponentsAndCache) {
    using namespace tessik_phishing;
    const auto row = [](std::string_view display) { return domain_check::row(kPhishing, display); };
    check_module<lookalike_domain::LookalikeDomainMonitor>(row("Lookalike Domain"));
    check_module<link_scanner::LinkScanner>(row("Link Scanner"));
    check_module<qr_scanner::QrScanner>(row("QR Scanner"));
    check_module<vishing_detector::VishingDetector>(row("Vishing Detector"));
}

TEST(MessagingDomains, SocengModulesComponentsAndCache) {
    using namespace tessik_soceng;
    const auto row = [](std::string_view display) { return domain_check::row(kSoceng, display); };
    check_module<osint_monitor::OsintMonitor>(row("OSINT Monitor"));
    // The row gives three components to match, so the order in kSoceng matters for the cache name
    // as well as for the budgets.
    check_module<deepfake_detector::DeepfakeDetector>(row("Deepfake Detector"));
    check_module<awareness_tracker::AwarenessTracker>(row("Awareness Tracker"));
    check_module<impersonation_detector::ImpersonationDetector>(row("Impersonation"));
    check_module<phishing_simulator::PhishingSimulator>(row("Phishing Simulator"));
    check_module<pretexting_detector::PretextingDetector>(row("Pretexting Detect"));
}

// The whole backend: each domain's row and sources. The display name "Rate Limiter" stands in two
// domains; only the key tells them apart.
TEST(MessagingDomains, StatusReportsEachDomainsModules) {
    // Builds the complete backend rather than one catalogue at a time, so this also covers the
    // domains being registered side by side.
    auto backend = TessikBackend::create();
    // The counts equal the number of rows in each table above, for example 12 in kEmail, and have
    // to change with them.
    const std::map<std::string, std::size_t> expected{{"email", 12}, {"web", 5},      {"browser", 5},
                                                      {"api", 5},    {"phishing", 4}, {"soceng", 6}};
    for (const auto& [key, count] : expected) {
        const auto& rows = backend->domains();
        auto it = std::find_if(rows.begin(), rows.end(), [&](const DomainStatus& d) { return d.domain == key; });
        // Stops the test before the iterator is dereferenced when a domain has no row; the key in
        // the message tells which one.
        ASSERT_NE(it, rows.end()) << key;
        EXPECT_EQ(it->module_count, count) << key;
        const auto& sources = backend->alert_sources();
        const auto in_domain =
            std::count_if(sources.begin(), sources.end(), [&](const AlertSource& s) { return s.domain == key; });
        // The same count is expected for sources as for modules, so in these six domains each
        // module must be an alert source; one that was merely held would raise the module count
        // alone. The cast is there because count_if returns a signed number.
        EXPECT_EQ(static_cast<std::size_t>(in_domain), count) << key;
    }
    std::vector<std::string> rate_limiters;
    for (const auto& s : backend->alert_sources()) {
        // Compares the display name alone, across all domains, so a third module with this name
        // anywhere in the backend would make the list too long.
        if (s.name == "Rate Limiter") rate_limiters.push_back(s.domain);
    }
    // The comparison includes order: the e-mail domain's sources have to come before those of the
    // API domain.
    EXPECT_EQ(rate_limiters, (std::vector<std::string>{"email", "api"}));
}

}  // namespace
