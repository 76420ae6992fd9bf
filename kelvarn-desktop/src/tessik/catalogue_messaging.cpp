// The messaging, web and social-engineering domains: every module is an alert source.
#include <cstdint>

#include "tessik/catalogues.hpp"
#include "tessik/messaging_modules.hpp"

namespace app_lib::tessik::catalogue {

void email(DomainBuilder& b) {
    using namespace tessik_email;
    // SpamFilter takes the double 0.7. EmailRateLimiter takes two values of the same type, 100 and
    // then 60, so swapping them would still compile and would quietly hand the module 60 first.
    // Its label "Rate Limiter" is also used by the api domain for another type, so a lookup by
    // label needs the domain as well. DlpScanner is the tessik_email type, and "Email DLP" keeps
    // it apart from the "DLP Scanner" of data.
    b.alert_source<spam_filter::SpamFilter>("Spam Filter", 0.7)
        .alert_source<attachment_scanner::AttachmentScanner>("Attachment Scanner")
        .alert_source<dkim_validator::DkimValidator>("DKIM Validator")
        .alert_source<dlp_scanner::DlpScanner>("Email DLP")
        .alert_source<dmarc_enforcer::DmarcEnforcer>("DMARC Enforcer")
        .alert_source<email_encrypt::EmailEncrypt>("Email Encrypt")
        .alert_source<email_rate_limiter::EmailRateLimiter>("Rate Limiter", std::uint64_t{100}, std::uint64_t{60})
        .alert_source<header_analyzer::HeaderAnalyzer>("Header Analyzer")
        .alert_source<link_analyzer::LinkAnalyzer>("Link Analyzer")
        .alert_source<phishing_detect::PhishingDetector>("Phishing Detect")
        .alert_source<quarantine::QuarantineManager>("Quarantine")
        .alert_source<spf_checker::SpfChecker>("SPF Checker");
}

void web(DomainBuilder& b) {
    using namespace tessik_web;
    // BotDetector gets 100 as an unsigned 64-bit value; the other four modules get only their
    // labels.
    b.alert_source<waf_engine::WafEngine>("WAF Engine")
        .alert_source<bot_detector::BotDetector>("Bot Detector", std::uint64_t{100})
        .alert_source<content_scanner::ContentScanner>("Content Scanner")
        .alert_source<session_protector::SessionProtector>("Session Protector")
        .alert_source<ssl_inspector::SslInspector>("SSL Inspector");
}

void browser(DomainBuilder& b) {
    using namespace tessik_browser;
    // DownloadScanner and UrlFilter overlap in name with the AttachmentScanner and LinkAnalyzer of
    // email, but they are separate types, added separately.
    b.alert_source<download_scanner::DownloadScanner>("Download Scanner")
        .alert_source<cookie_guard::CookieGuard>("Cookie Guard")
        .alert_source<extension_scanner::ExtensionScanner>("Extension Scanner")
        .alert_source<script_analyzer::ScriptAnalyzer>("Script Analyzer")
        .alert_source<url_filter::UrlFilter>("URL Filter");
}

void api(DomainBuilder& b) {
    using namespace tessik_api;
    // The two numbers differ in width: GraphqlBlocker gets a 32-bit 10 and RateLimiter a 64-bit
    // 1000. The quote mark in 1'000 only groups digits. RateLimiter here is the tessik_api type,
    // not the one that network holds with three arguments.
    b.alert_source<graphql_blocker::GraphqlBlocker>("GraphQL Blocker", std::uint32_t{10})
        .alert_source<auth_enforcer::AuthEnforcer>("Auth Enforcer")
        .alert_source<payload_inspector::PayloadInspector>("Payload Inspector")
        .alert_source<rate_limiter::RateLimiter>("Rate Limiter", std::uint64_t{1'000})
        .alert_source<schema_validator::SchemaValidator>("Schema Validator");
}

void phishing(DomainBuilder& b) {
    using namespace tessik_phishing;
    // LinkScanner is distinct from the LinkAnalyzer of email, and the PhishingDetector also lives
    // in email, not in this domain. "Lookalike Domain" stands for LookalikeDomainMonitor.
    b.alert_source<lookalike_domain::LookalikeDomainMonitor>("Lookalike Domain")
        .alert_source<link_scanner::LinkScanner>("Link Scanner")
        .alert_source<qr_scanner::QrScanner>("QR Scanner")
        .alert_source<vishing_detector::VishingDetector>("Vishing Detector");
}

void soceng(DomainBuilder& b) {
    using namespace tessik_soceng;
    // "Impersonation" and "Pretexting Detect" are shortened from ImpersonationDetector and
    // PretextingDetector. PhishingSimulator belongs to this domain, not to phishing.
    b.alert_source<osint_monitor::OsintMonitor>("OSINT Monitor")
        .alert_source<deepfake_detector::DeepfakeDetector>("Deepfake Detector")
        .alert_source<awareness_tracker::AwarenessTracker>("Awareness Tracker")
        .alert_source<impersonation_detector::ImpersonationDetector>("Impersonation")
        .alert_source<phishing_simulator::PhishingSimulator>("Phishing Simulator")
        .alert_source<pretexting_detector::PretextingDetector>("Pretexting Detect");
}

}  // namespace app_lib::tessik::catalogue
