// The threat-operations and identity domains as the bootstrap builds them: each module's components,
// cache and alert list, its holders' sizes and compute function on its edge values, the arguments
// kept, and each domain's sources, held modules and accounting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/domain_check.hpp"
#include "support/holder_check.hpp"
#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/commands.hpp"
#include "tessik/threat_modules.hpp"

using namespace app_lib::tessik;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

using namespace domain_check;
using namespace holder_check;
using namespace std::chrono_literals;

// Fourteen components: five modules have a cache and an audit part, four a single one. The caches
// sum to 60 MiB and the audits to 1.5 MiB, so the domain's total is 61.5 MiB or 64,487,424 bytes.
// Changing a budget here means changing the total in kDomains too.
const Rows kIdentity = {
    {"Auth Manager", {{"auth_cache", 8 * MiB}, {"auth_audit", 512 * KiB}}, "auth_cache", 100'000},
    {"Session Manager", {{"session_cache", 8 * MiB}, {"session_audit", 256 * KiB}}, "session_cache", 100'000},
    {"MFA Engine", {{"mfa_engine", 4 * MiB}}, "mfa_engine", 100'000},
    {"RBAC Engine", {{"rbac_engine", 4 * MiB}}, "rbac_engine", 100'000},
    {"Credential Store", {{"cred_cache", 4 * MiB}, {"cred_audit", 256 * KiB}}, "cred_cache", 50'000},
    {"Identity Federation", {{"identity_federation", 4 * MiB}}, "identity_federation", 50'000},
    {"Privilege Access", {{"pam_cache", 4 * MiB}, {"pam_audit", 256 * KiB}}, "pam_cache", 10'000},
    {"SSO Provider", {{"sso_cache", 8 * MiB}, {"sso_audit", 256 * KiB}}, "sso_cache", 100'000},
    {"User Behavior", {{"user_behavior", 16 * MiB}}, "user_behavior", 100'000},
};

// Held modules: no display name, so the rows go by the type's name.
const Rows kSiem = {
    {"CorrelationEngine", {{"correlation_cache", 8 * MiB}, {"correlation_audit", 256 * KiB}}, "correlation_cache", 50'000, false, true},
    {"AlertManager", {{"alertmgr_cache", 4 * MiB}, {"alertmgr_audit", 2 * MiB}}, "alertmgr_cache", 10'000, false, true},
    {"AuditTrail", {{"audit_trail_cache", 16 * MiB}, {"audit_trail_compressed", 4 * MiB}}, "audit_trail_cache", 10'000, false, true},
    {"ComplianceLogger", {{"compliance_cache", 8 * MiB}, {"compliance_audit", 256 * KiB}}, "compliance_cache", 10'000, false, true},
    {"DashboardData", {{"dashboard_data", 2 * MiB}}, "dashboard_data", 10'000, false, true},
    {"LogCollector", {{"log_collector_cache", 16 * MiB}, {"log_collector_audit", 4 * MiB}}, "log_collector_cache", 10'000, false, true},
    {"LogForwarder", {{"forwarder_cache", 8 * MiB}, {"forwarder_audit", 256 * KiB}}, "forwarder_cache", 1'000, false, true},
    {"LogParser", {{"log_parser", 2 * MiB}}, "log_parser", 10'000, false, true},
    {"LogStorage", {{"log_storage_cache", 32 * MiB}, {"log_storage_audit", 1 * MiB}}, "log_storage_cache", 100'000, false, true},
    {"ReportGenerator", {{"report_generator", 4 * MiB}}, "report_generator", 1'000, false, true},
};

// Four modules with two components and three with one make eleven. The budgets sum to 88 MiB plus
// two audits of 256 KiB, 88.5 MiB or 92,798,976 bytes. IOC Store and Reputation Engine have audits
// in MiB, unlike the other two.
const Rows kThreatIntel = {
    {"STIX Parser", {{"stix_parser", 4 * MiB}}, "stix_parser", 50'000},
    {"Enrichment Engine", {{"enrichment_engine", 8 * MiB}}, "enrichment_engine", 100'000},
    {"Feed Manager", {{"feed_cache", 4 * MiB}, {"feed_audit", 256 * KiB}}, "feed_cache", 10'000},
    {"IOC Store", {{"ioc_cache", 32 * MiB}, {"ioc_audit", 2 * MiB}}, "ioc_cache", 500'000},
    {"Reputation Engine", {{"rep_cache", 16 * MiB}, {"rep_audit", 4 * MiB}}, "rep_cache", 500'000},
    {"Sharing Hub", {{"sharing_hub", 2 * MiB}}, "sharing_hub", 10'000},
    {"Threat Correlator", {{"correlator_cache", 16 * MiB}, {"correlator_audit", 256 * KiB}}, "correlator_cache", 500'000},
};

// Exploit Detector is the one module with a single component, so 5 * 2 + 1 = 11. The sum is 48 MiB
// plus two audits of 256 KiB, 50,855,936 bytes.
const Rows kVuln = {
    {"CVE Database", {{"cve_cache", 16 * MiB}, {"cve_audit", 256 * KiB}}, "cve_cache", 100'000},
    {"Exploit Detector", {{"exploit_detector", 4 * MiB}}, "exploit_detector", 50'000},
    {"Patch Manager", {{"patch_cache", 4 * MiB}, {"patch_audit", 256 * KiB}}, "patch_cache", 50'000},
    {"Remediation Engine", {{"remediation_cache", 4 * MiB}, {"remediation_audit", 2 * MiB}}, "remediation_cache", 50'000},
    {"Risk Scorer", {{"risk_cache", 4 * MiB}, {"risk_audit", 2 * MiB}}, "risk_cache", 50'000},
    {"Vuln Scanner", {{"vuln_cache", 8 * MiB}, {"vuln_audit", 4 * MiB}}, "vuln_cache", 100'000},
};

// No module of the domain takes the accounting: the caches stay unnamed.
const Rows kSupplyChain = {
    {"SBOM Manager", {}, "", 10'000},
    {"License Checker", {}, "", 10'000},
    {"Artifact Verifier", {}, "", 10'000},
    {"Build Integrity", {}, "", 10'000},
    {"Dependency Scanner", {}, "", 10'000},
};

// Quantum Readiness has three components, not the usual one or two, and its cache goes by the
// first of them. With 2 + 1 + 2 from the others the domain has eight, and 15 MiB + 128 KiB makes
// 15,859,712 bytes.
const Rows kCrypto = {
    {"TLS Auditor", {{"tls_cache", 2 * MiB}, {"tls_audit", 128 * KiB}}, "tls_cache", 10'000},
    {"CA Monitor", {{"ca_monitor", 2 * MiB}}, "ca_monitor", 5'000},
    {"Key Rotation", {{"keyrot_cache", 2 * MiB}, {"keyrot_audit", 1 * MiB}}, "keyrot_cache", 10'000},
    {"Quantum Readiness",
     {{"quantum_algo_cache", 2 * MiB}, {"quantum_results", 4 * MiB}, {"quantum_dedup", 2 * MiB}},
     "quantum_algo_cache",
     5'000},
};

// Six components and 30 MiB, 31,457,280 bytes. The second component of CT Watcher is larger than
// its cache.
const Rows kDarkweb = {
    {"Domain Reputation", {{"domain_reputation", 4 * MiB}}, "domain_reputation", 50'000},
    {"Exposed Services", {{"exposed_service_detector", 2 * MiB}}, "exposed_service_detector", 10'000},
    {"Breach Credentials", {{"breach_cache", 8 * MiB}, {"breach_audit", 4 * MiB}}, "breach_cache", 200'000},
    {"CT Watcher", {{"ct_cache", 4 * MiB}, {"ct_chains", 8 * MiB}}, "ct_cache", 50'000},
};

// The session pair counts once per name and domain here; the web domain registers it again later.
const std::vector<Domain> kDomains = {
    {"identity", "Identity & Access", catalogue::identity, kIdentity, 14, 64'487'424},
    {"siem", "SIEM", catalogue::siem, kSiem, 17, 117'178'368},
    {"threat_intel", "Threat Intelligence", catalogue::threat_intel, kThreatIntel, 11, 92'798'976},
    {"vuln", "Vulnerability Mgmt", catalogue::vuln, kVuln, 11, 50'855'936},
    {"supply_chain", "Supply Chain", catalogue::supply_chain, kSupplyChain, 0, 0},
    {"crypto", "Cryptography", catalogue::crypto, kCrypto, 8, 15'859'712},
    {"darkweb", "Dark Web Intel", catalogue::darkweb, kDarkweb, 6, 31'457'280},
};

// Checks the domains against the row tables and the totals written out in kDomains; the tests
// below build single modules instead.
TEST(ThreatDomains, SourcesHeldModulesAndAccounting) { expect_domains(kDomains); }

// One block per library keeps its using directive and its own r local, so equal names in two
// libraries cannot clash and r can be bound to another table each time.
TEST(ThreatDomains, EachModulesComponentsCacheAndAlerts) {
    {
        using namespace tessik_identity;
        // The lambda returns the row by value, because a deduced return type drops the reference.
        // The copy lives until the end of the check_module call it is passed to.
        const auto r = [](std::string_view d) { return row(kIdentity, d); };
        check_module<auth_manager::AuthManager>(r("Auth Manager"), std::uint32_t{5}, std::uint64_t{900});
        check_module<session_manager::SessionManager>(r("Session Manager"), std::uint64_t{100}, std::uint64_t{3600});
        check_module<mfa_engine::MfaEngine>(r("MFA Engine"));
        check_module<rbac_engine::RbacEngine>(r("RBAC Engine"));
        check_module<credential_store::CredentialStore>(r("Credential Store"), std::uint64_t{90});
        check_module<identity_federation::IdentityFederation>(r("Identity Federation"));
        check_module<privilege_access::PrivilegeAccessManager>(r("Privilege Access"), std::uint64_t{3600});
        check_module<sso_provider::SsoManager>(r("SSO Provider"));
        check_module<user_behavior::UserBehaviorAnalytics>(r("User Behavior"), 0.8);
    }
    {
        using namespace tessik_siem;
        // Looked up by type name, since that is what the held rows carry in place of a display
        // name.
        const auto r = [](std::string_view d) { return row(kSiem, d); };
        check_module<correlation_engine::CorrelationEngine>(r("CorrelationEngine"));
        check_module<alert_manager::AlertManager>(r("AlertManager"), std::uint64_t{10'000});
        check_module<audit_trail::AuditTrail>(r("AuditTrail"), std::uint64_t{10'000});
        check_module<compliance_logger::ComplianceLogger>(r("ComplianceLogger"), std::uint64_t{10'000});
        check_module<dashboard_data::DashboardData>(r("DashboardData"));
        check_module<log_collector::LogCollector>(r("LogCollector"), std::uint64_t{10'000});
        check_module<log_forwarder::LogForwarder>(r("LogForwarder"), std::uint64_t{5'000});
        check_module<log_parser::LogParser>(r("LogParser"));
        // The second argument is thirty days in seconds, 30 * 86,400 = 2,592,000, and comes back
        // as the maximum age in the holder test below.
        check_module<log_storage::LogStorage>(r("LogStorage"), std::uint64_t{100'000}, std::uint64_t{2'592'000});
        check_module<report_generator::ReportGenerator>(r("ReportGenerator"), std::uint64_t{1'000});
    }
    {
        using namespace tessik_threat_intel;
        const auto r = [](std::string_view d) { return row(kThreatIntel, d); };
        check_module<stix_parser::StixParser>(r("STIX Parser"));
        check_module<enrichment_engine::EnrichmentEngine>(r("Enrichment Engine"));
        check_module<feed_manager::FeedManager>(r("Feed Manager"));
        check_module<ioc_store::IocStore>(r("IOC Store"));
        check_module<reputation_engine::ReputationEngine>(r("Reputation Engine"));
        check_module<sharing_hub::SharingHub>(r("Sharing Hub"));
        check_module<threat_correlator::ThreatCorrelator>(r("Threat Correlator"), std::uint64_t{2});
    }
    {
        using namespace tessik_vuln;
        const auto r = [](std::string_view d) { return row(kVuln, d); };
        check_module<cve_database::CveDatabase>(r("CVE Database"));
        check_module<exploit_detector::ExploitDetector>(r("Exploit Detector"));
        check_module<patch_manager::PatchManager>(r("Patch Manager"));
        check_module<remediation_engine::RemediationEngine>(r("Remediation Engine"));
        check_module<risk_scorer::RiskScorer>(r("Risk Scorer"));
        check_module<scanner::VulnScanner>(r("Vuln Scanner"));
    }
    {
        using namespace tessik_supply_chain;
        // The rows have no components and an empty cache name, so these calls expect modules that
        // stay out of the accounting.
        const auto r = [](std::string_view d) { return row(kSupplyChain, d); };
        check_module<sbom_manager::SbomManager>(r("SBOM Manager"));
        check_module<license_checker::LicenseChecker>(r("License Checker"));
        check_module<artifact_verifier::ArtifactVerifier>(r("Artifact Verifier"));
        check_module<build_integrity::BuildIntegrity>(r("Build Integrity"));
        check_module<dependency_scanner::DependencyScanner>(r("Dependency Scanner"));
    }
    {
        using namespace tessik_crypto;
        const auto r = [](std::string_view d) { return row(kCrypto, d); };
        check_module<tls_auditor::TlsAuditor>(r("TLS Auditor"));
        check_module<ca_monitor::CaMonitor>(r("CA Monitor"));
        check_module<key_rotation::KeyRotation>(r("Key Rotation"));
        check_module<quantum_readiness::QuantumReadiness>(r("Quantum Readiness"));
    }
    {
        using namespace tessik_darkweb;
        const auto r = [](std::string_view d) { return row(kDarkweb, d); };
        check_module<domain_reputation::DomainReputationMonitor>(r("Domain Reputation"));
        check_module<exposed_service_detector::ExposedServiceDetector>(r("Exposed Services"));
        check_module<breach_credential_monitor::BreachCredentialMonitor>(r("Breach Credentials"));
        check_module<ct_watcher::CtWatcher>(r("CT Watcher"));
    }
}

// From zero, the first 1.0 gives 0.1 and the second 0.1 + 0.9 * 0.1 = 0.19. With the smaller step
// it is 0.05, then 0.05 + 0.95 * 0.05 = 0.0975.
constexpr double kMa01 = 0.19;    // 1.0, 1.0 folded with a = 0.1
constexpr double kMa005 = 0.0975;  // and with a = 0.05

// The plain mean, 9 / 3 = 3, with 0 for no input in place of a division by zero.
const std::vector<Computed> kMeanCases = {{{}, 0.0}, {{1.0, 2.0, 6.0}, 3.0}};
// The share in percent strictly above 0.5. NaN never qualifies but stays in the divisor, so 0.5,
// 0.6, NaN is one in three. The literal 33.33333333333333 is the double that 1.0 / 3 * 100 yields,
// one step below 100.0 / 3, so it should not be swapped for that expression where the comparison
// is exact.
const std::vector<Computed> kAboveHalfCases = {{{}, 0.0}, {{0.5, 0.6, 1.0, 0.2}, 50.0}, {{0.5, 0.6, kNaN}, 33.33333333333333}, {{0.5, 0.5000001}, 50.0}};
// The share strictly above zero: only 1.0 counts among the four, giving 25, and 1e-9 but not -1e-9
// in the pair.
const std::vector<Computed> kAboveZeroCases = {{{}, 0.0}, {{0.0, -0.0, 1.0, kNaN}, 25.0}, {{1e-9, -1e-9}, 50.0}};
// The share exactly equal to zero. Both signed zeros count, two of four, while 1e-9 and -1e-9 do
// not, so there is no tolerance around zero.
const std::vector<Computed> kZeroCases = {{{}, 0.0}, {{0.0, -0.0, 1.0, kNaN}, 50.0}, {{1e-9, -1e-9, 0.0}, 33.33333333333333}};
// The largest value, starting from 0, which is why two negative inputs give 0. NaN is skipped
// wherever it stands, and 7.5 shows there is no upper cap at 1.
const std::vector<Computed> kMaximumCases = {{{}, 0.0}, {{-5.0, -0.5}, 0.0}, {{0.25, kNaN, 0.75}, 0.75}, {{2.0, kNaN, 7.5}, 7.5}};

// Each call gives the expected holder sizes, the compute cases and the fold result, followed by
// the same constructor arguments as in the component test. A size left out of the braces is
// expected at the default of the expectation struct, so only departures are written.
TEST(ThreatDomains, ReportAndWindowHolders) {
    {
        using namespace tessik_identity;
        check_holders<auth_manager::AuthManager>("Auth Manager", {.computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true},
                                                 std::uint32_t{5}, std::uint64_t{900});
        check_holders<session_manager::SessionManager>("Session Manager", {.computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true},
                                                       std::uint64_t{100}, std::uint64_t{3600});
        check_holders<credential_store::CredentialStore>(
            "Credential Store", {.computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true}, std::uint64_t{90});
        check_holders<privilege_access::PrivilegeAccessManager>(
            "Privilege Access", {.computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true}, std::uint64_t{3600});
        check_holders<sso_provider::SsoManager>("SSO Provider", {.computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true});
    }
    {
        using namespace tessik_siem;
        check_holders<correlation_engine::CorrelationEngine>("CorrelationEngine",
                                                             {.prune_limit = 50'000, .max_age = 600s, .computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true});
        check_holders<alert_manager::AlertManager>("AlertManager", {.computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true},
                                                   std::uint64_t{10'000});
        // Ninety days, 90 * 86,400 = 7,776,000 seconds. The argument of 10'000 is a separate
        // figure.
        check_holders<audit_trail::AuditTrail>("AuditTrail", {.max_age = 7'776'000s, .computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true},
                                               std::uint64_t{10'000});
        check_holders<compliance_logger::ComplianceLogger>(
            "ComplianceLogger", {.max_age = 2'592'000s, .computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true}, std::uint64_t{10'000});
        // Folds with the smaller step, so two ones reach 0.0975 and not 0.19.
        check_holders<log_collector::LogCollector>("LogCollector", {.batch = 8'192, .computed = kMeanCases, .folded = ones_folded(kMa005), .exact = true},
                                                   std::uint64_t{10'000});
        // The prune limit expected here equals the constructor argument, so the two numbers need
        // to be changed together.
        check_holders<log_forwarder::LogForwarder>("LogForwarder", {.prune_limit = 5'000, .computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true},
                                                   std::uint64_t{5'000});
        // Both arguments reappear in the expectation: 100'000 as the prune limit and 2,592,000
        // seconds as the maximum age.
        check_holders<log_storage::LogStorage>("LogStorage", {.prune_limit = 100'000, .max_age = 2'592'000s, .computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true},
                                               std::uint64_t{100'000}, std::uint64_t{2'592'000});
    }
    {
        using namespace tessik_threat_intel;
        check_holders<feed_manager::FeedManager>("Feed Manager", {.max_age = 86'400s, .computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true});
        // 0.9 and 0.7 count and 0.5 does not, two of four. The table is its own and has no NaN
        // case.
        check_holders<ioc_store::IocStore>(
            "IOC Store", {.computed = {{{0.5, 0.9, 0.2, 0.7}, 50.0}, {{}, 0.0}}, .folded = ones_folded(kMa01), .exact = true});
        // The prune limit matches the module's cache capacity in kThreatIntel, 500'000, and the
        // history is the only one given in this test.
        check_holders<reputation_engine::ReputationEngine>("Reputation Engine",
                                                           {.history = 8'192, .batch = 256, .prune_limit = 500'000, .computed = kMeanCases, .folded = ones_folded(kMa005), .exact = true});
        // Seven days, 604,800 seconds, and a prune limit below the 500'000 of the cache. The
        // argument of 2 is the minimum number of links and sizes neither.
        check_holders<threat_correlator::ThreatCorrelator>(
            "Threat Correlator", {.prune_limit = 100'000, .max_age = 604'800s, .computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true}, std::uint64_t{2});
    }
    {
        using namespace tessik_vuln;
        // The bound is 9.0 and inclusive, unlike the shares above 0.5: 9.0 and 10.0 count, 8.9 and
        // NaN do not, so 50. The pair with 8.9999999 would catch rounding before the comparison.
        check_holders<cve_database::CveDatabase>(
            "CVE Database", {.computed = {{{9.0, 8.9, 10.0, kNaN}, 50.0}, {{8.9999999, 9.0}, 50.0}, {{}, 0.0}}, .folded = ones_folded(kMa01), .exact = true});
        check_holders<patch_manager::PatchManager>("Patch Manager",
                                                   {.prune_limit = 50'000, .max_age = 7'776'000s, .computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true});
        check_holders<remediation_engine::RemediationEngine>("Remediation Engine",
                                                             {.prune_limit = 50'000, .computed = kAboveHalfCases, .folded = ones_folded(kMa01), .exact = true});
        check_holders<risk_scorer::RiskScorer>("Risk Scorer", {.prune_limit = 100'000, .computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true});
        // The same rule as kMaximumCases, a maximum that never falls below 0 and passes over NaN,
        // written out with its own values.
        check_holders<scanner::VulnScanner>(
            "Vuln Scanner", {.batch = 256, .prune_limit = 50'000, .computed = {{{-3.0, -1.0}, 0.0}, {{2.0, kNaN, 7.5}, 7.5}, {{}, 0.0}}, .folded = ones_folded(kMa01), .exact = true});
    }
    {
        using namespace tessik_supply_chain;
        // The supply-chain modules give no fold cases, so the default of the expectation stands.
        // They share a batch of 64 and a prune limit of 50'000 and differ in age: 90 days here, 30
        // for Build Integrity and 7 for the other three.
        check_holders<sbom_manager::SbomManager>("SBOM Manager", {.batch = 64, .prune_limit = 50'000, .max_age = 7'776'000s, .computed = kAboveZeroCases, .exact = true});
        check_holders<license_checker::LicenseChecker>("License Checker", {.batch = 64, .prune_limit = 50'000, .max_age = 604'800s, .computed = kAboveZeroCases, .exact = true});
        // Artifact Verifier and Build Integrity count zeros, where the other three count values
        // above zero. Swapping the tables would show at once: 0.0, -0.0, 1.0, NaN gives 50 under
        // one rule and 25 under the other.
        check_holders<artifact_verifier::ArtifactVerifier>("Artifact Verifier",
                                                           {.batch = 64, .prune_limit = 50'000, .max_age = 604'800s, .computed = kZeroCases, .exact = true});
        check_holders<build_integrity::BuildIntegrity>("Build Integrity", {.batch = 64, .prune_limit = 50'000, .max_age = 2'592'000s, .computed = kZeroCases, .exact = true});
        check_holders<dependency_scanner::DependencyScanner>("Dependency Scanner",
                                                             {.batch = 64, .prune_limit = 50'000, .max_age = 604'800s, .computed = kAboveZeroCases, .exact = true});
    }
    {
        using namespace tessik_crypto;
        check_holders<tls_auditor::TlsAuditor>("TLS Auditor", {.batch = 64, .prune_limit = 50'000, .max_age = 604'800s, .computed = kZeroCases, .exact = true});
        // The share strictly below 0.5: 0.4 is one of three, and 0.4999999 is one of two beside a
        // NaN. With no input the result is 100, not the 0 that the shared tables expect.
        check_holders<key_rotation::KeyRotation>(
            "Key Rotation", {.computed = {{{0.4, 0.5, 0.6}, 33.33333333333333}, {{0.4999999, kNaN}, 50.0}, {{}, 100.0}}, .folded = ones_folded(kMa01), .exact = true});
        // Compression is expected off here and in CT Watcher below; elsewhere in this test the
        // default stands.
        check_holders<quantum_readiness::QuantumReadiness>("Quantum Readiness",
                                                           {.compressed = false, .codec = {{64, 4}}, .computed = kMeanCases, .folded = ones_folded(kMa01), .exact = true});
    }
    {
        using namespace tessik_darkweb;
        check_holders<breach_credential_monitor::BreachCredentialMonitor>(
            "Breach Credentials", {.batch = 256, .prune_limit = 100'000, .computed = kMeanCases, .folded = ones_folded(kMa005), .exact = true});
        // The only use of kMaximumCases. Its compressed flag sits between the prune limit and the
        // compute cases because designators must follow the order of declaration.
        check_holders<ct_watcher::CtWatcher>("CT Watcher", {.batch = 256, .prune_limit = 50'000, .compressed = false, .computed = kMaximumCases, .folded = ones_folded(kMa005), .exact = true});
    }
}

// Constructor arguments are kept as given and size nothing else.
TEST(ThreatDomains, ArgumentsAreKeptUnchanged) {
    using namespace tessik_identity;
    // The first object is the reference. The second takes different arguments, so equal sizes in
    // the two show that the arguments do not feed into the holders.
    const auto a = std::make_shared<auth_manager::AuthManager>(5u, 900u);
    EXPECT_EQ(a->max_failures, 5u);
    EXPECT_EQ(a->lockout_secs, 900u);
    EXPECT_EQ(a->event_limit, 50'000u);
    const auto b = std::make_shared<auth_manager::AuthManager>(7u, 1u);
    EXPECT_EQ(b->cache.hot_capacity(), a->cache.hot_capacity());
    // The prune limit is 10'000 although the event limit checked above is 50'000: the two bounds
    // are independent, and neither comes from the arguments 7 and 1.
    EXPECT_EQ(b->pruned.read([](const auto& p) { return p.max_entries(); }), 10'000u);

    const auto s = std::make_shared<session_manager::SessionManager>(100u, 3600u);
    EXPECT_EQ(s->max_sessions, 100u);
    EXPECT_EQ(s->idle_timeout_secs, 3600u);
    EXPECT_EQ(std::make_shared<credential_store::CredentialStore>(90u)->max_age_days, 90u);
    const auto pam = std::make_shared<privilege_access::PrivilegeAccessManager>(3600u);
    EXPECT_EQ(pam->max_session_secs, 3600u);
    // A fixed limit, checked next to the argument to show that 3600 did not land in it.
    EXPECT_EQ(pam->history_limit, 10'000u);
    const auto ub = std::make_shared<user_behavior::UserBehaviorAnalytics>(0.8);
    // Compared exactly on purpose. 0.8 has no exact binary form, so a member narrowed to float
    // would no longer equal the double literal.
    EXPECT_EQ(ub->anomaly_threshold, 0.8);
    EXPECT_EQ(ub->event_limit, 50'000u);
    EXPECT_EQ(ub->min_events, 100u);
    // The engine is built without arguments, so this pins the default.
    EXPECT_TRUE(std::make_shared<mfa_engine::MfaEngine>()->required);

    using tessik_threat_intel::threat_correlator::ThreatCorrelator;
    // Two objects with different link counts: each must keep its own, while the hot part of the
    // cache must be the same size in both.
    const auto two = std::make_shared<ThreatCorrelator>(2u);
    const auto seven = std::make_shared<ThreatCorrelator>(7u);
    EXPECT_EQ(two->min_links, 2u);
    EXPECT_EQ(seven->min_links, 7u);
    EXPECT_EQ(seven->cache.hot_capacity(), two->cache.hot_capacity());

    // Ninety days in seconds, a default, since the monitor is constructed without arguments.
    EXPECT_EQ(std::make_shared<tessik_darkweb::breach_credential_monitor::BreachCredentialMonitor>()->lookback_secs,
              7'776'000);
}

// Registration replaces by name: the web domain, built later, registers the session pair again
// (its session protector's 8 MiB and 2 MiB), and those budgets stand, once each, with fresh figures.
TEST(ThreatDomains, SessionPairIsReplacedByTheWebDomain) {
    // Identity has to be built first. It registers session_cache with 8 MiB and session_audit with
    // 256 KiB, and the web domain then runs on the same metrics object, so its registration meets
    // names that already exist.
    const Built built("identity", "Identity & Access", catalogue::identity);
    build_domain("web", "Web App Security", catalogue::web, built.metrics);
    const auto report = built.metrics->report();
    std::vector<std::pair<std::string, std::uint64_t>> session;
    for (const auto& c : report.components) {
        // Collecting every match, and not just the first, is what lets the comparison below notice
        // a name that appears twice.
        if (c.name.starts_with("session_")) session.emplace_back(c.name, c.budget);
        // Checked for each component of both domains, not only for the session pair: building
        // alone must leave nothing allocated.
        EXPECT_EQ(c.current, 0u) << c.name;
        EXPECT_EQ(c.allocations, 0u) << c.name;
    }
    // Sorted so that the test does not depend on the order in which the report lists its
    // components.
    std::sort(session.begin(), session.end());
    // The audit budget is the telling one: 256 KiB from identity must have become 2 MiB. The cache
    // budget is 8 MiB in both domains and could not show a replacement by itself.
    EXPECT_EQ(session, (std::vector<std::pair<std::string, std::uint64_t>>{{"session_audit", 2 * MiB},
                                                                            {"session_cache", 8 * MiB}}));
}

TEST(ThreatDomains, StatusShowsTheSevenRows) {
    const auto backend = TessikBackend::create();
    const auto status = get_status(*backend);
    std::vector<std::pair<std::string, std::uint64_t>> ours;
    for (const auto& d : status.domains) {
        // Picks out the rows whose key is in kDomains and keeps the order of the status, so the
        // comparison below checks their relative order as well as the counts. Domains standing
        // between them are ignored.
        if (std::any_of(kDomains.begin(), kDomains.end(), [&](const Domain& c) { return c.key == d.domain; }))
            ours.emplace_back(d.domain, d.module_count);
    }
    EXPECT_EQ(ours, (std::vector<std::pair<std::string, std::uint64_t>>{{"identity", 9},
                                                                         {"siem", 10},
                                                                         {"threat_intel", 7},
                                                                         {"vuln", 6},
                                                                         {"supply_chain", 5},
                                                                         {"crypto", 4},
                                                                         {"darkweb", 4}}));
    const auto& sources = backend->alert_sources();
    // SIEM modules are all held, so its row reports ten modules while it has no alert source.
    EXPECT_EQ(std::count_if(sources.begin(), sources.end(), [](const AlertSource& s) { return s.domain == "siem"; }), 0);
    // One source per module that is not held: 9 + 7 + 6 + 5 + 4 + 4 = 35. A module added to one of
    // these six domains raises this number and its count above.
    EXPECT_EQ(std::count_if(sources.begin(), sources.end(),
                            [](const AlertSource& s) {
                                return s.domain == "identity" || s.domain == "threat_intel" || s.domain == "vuln" ||
                                       s.domain == "supply_chain" || s.domain == "crypto" || s.domain == "darkweb";
                            }),
              35);
}

}  // namespace
