// The threat-operations and identity domains. The SIEM modules are only held; every other module
// is an alert source.
#include <cstdint>

#include "tessik/catalogues.hpp"
#include "tessik/threat_modules.hpp"

namespace app_lib::tessik::catalogue {

void identity(DomainBuilder& b) {
    using namespace tessik_identity;
    // Mind the argument order. SessionManager takes 100 and then 3600, both 64-bit, so a swap
    // would compile unnoticed. AuthManager takes a 32-bit 5 and then a 64-bit 900.
    // CredentialStore, PrivilegeAccessManager and UserBehaviorAnalytics take one value each, and
    // the remaining four only a label.
    b.alert_source<auth_manager::AuthManager>("Auth Manager", std::uint32_t{5}, std::uint64_t{900})
        .alert_source<session_manager::SessionManager>("Session Manager", std::uint64_t{100}, std::uint64_t{3600})
        .alert_source<mfa_engine::MfaEngine>("MFA Engine")
        .alert_source<rbac_engine::RbacEngine>("RBAC Engine")
        .alert_source<credential_store::CredentialStore>("Credential Store", std::uint64_t{90})
        .alert_source<identity_federation::IdentityFederation>("Identity Federation")
        .alert_source<privilege_access::PrivilegeAccessManager>("Privilege Access", std::uint64_t{3600})
        .alert_source<sso_provider::SsoManager>("SSO Provider")
        .alert_source<user_behavior::UserBehaviorAnalytics>("User Behavior", 0.8);
}

// This domain passes no labels, and since get_alerts walks only the backend's alert sources,
// AlertManager adds nothing to the dashboard's alert list in spite of its name.
void siem(DomainBuilder& b) {
    using namespace tessik_siem;
    // Seven of the ten modules take numbers, all unsigned 64-bit. LogStorage takes two, 100000 and
    // then 2592000; as their types are equal, the compiler cannot catch a swap. ReportGenerator is
    // the tessik_siem type, not the one that compliance adds as an alert source.
    b.held<correlation_engine::CorrelationEngine>()
        .held<alert_manager::AlertManager>(std::uint64_t{10'000})
        .held<audit_trail::AuditTrail>(std::uint64_t{10'000})
        .held<compliance_logger::ComplianceLogger>(std::uint64_t{10'000})
        .held<dashboard_data::DashboardData>()
        .held<log_collector::LogCollector>(std::uint64_t{10'000})
        .held<log_forwarder::LogForwarder>(std::uint64_t{5'000})
        .held<log_parser::LogParser>()
        .held<log_storage::LogStorage>(std::uint64_t{100'000}, std::uint64_t{2'592'000})
        .held<report_generator::ReportGenerator>(std::uint64_t{1'000});
}

void threat_intel(DomainBuilder& b) {
    using namespace tessik_threat_intel;
    // ThreatCorrelator is the one module with a setting, an unsigned 64-bit 2. It is a different
    // type from the CorrelationEngine that siem holds.
    b.alert_source<stix_parser::StixParser>("STIX Parser")
        .alert_source<enrichment_engine::EnrichmentEngine>("Enrichment Engine")
        .alert_source<feed_manager::FeedManager>("Feed Manager")
        .alert_source<ioc_store::IocStore>("IOC Store")
        .alert_source<reputation_engine::ReputationEngine>("Reputation Engine")
        .alert_source<sharing_hub::SharingHub>("Sharing Hub")
        .alert_source<threat_correlator::ThreatCorrelator>("Threat Correlator", std::uint64_t{2});
}

void vuln(DomainBuilder& b) {
    using namespace tessik_vuln;
    // VulnScanner sits in a namespace called simply scanner. That short name is usable because the
    // using-directive covers this function alone.
    b.alert_source<cve_database::CveDatabase>("CVE Database")
        .alert_source<exploit_detector::ExploitDetector>("Exploit Detector")
        .alert_source<patch_manager::PatchManager>("Patch Manager")
        .alert_source<remediation_engine::RemediationEngine>("Remediation Engine")
        .alert_source<risk_scorer::RiskScorer>("Risk Scorer")
        .alert_source<scanner::VulnScanner>("Vuln Scanner");
}

void supply_chain(DomainBuilder& b) {
    using namespace tessik_supply_chain;
    // DependencyScanner and ArtifactVerifier are separate from the ImageScanner of container and
    // the ArtifactExtractor of forensics. Each call passes only a label.
    b.alert_source<sbom_manager::SbomManager>("SBOM Manager")
        .alert_source<license_checker::LicenseChecker>("License Checker")
        .alert_source<artifact_verifier::ArtifactVerifier>("Artifact Verifier")
        .alert_source<build_integrity::BuildIntegrity>("Build Integrity")
        .alert_source<dependency_scanner::DependencyScanner>("Dependency Scanner");
}

void crypto(DomainBuilder& b) {
    using namespace tessik_crypto;
    // KeyRotation is a module of its own beside the KeyManager of data, and TlsAuditor beside the
    // SslInspector of web.
    b.alert_source<tls_auditor::TlsAuditor>("TLS Auditor")
        .alert_source<ca_monitor::CaMonitor>("CA Monitor")
        .alert_source<key_rotation::KeyRotation>("Key Rotation")
        .alert_source<quantum_readiness::QuantumReadiness>("Quantum Readiness");
}

void darkweb(DomainBuilder& b) {
    using namespace tessik_darkweb;
    // The first three labels are shortened or reworded, as "Exposed Services" is for
    // ExposedServiceDetector, so search for the string and not the class when tracing one.
    // DomainReputationMonitor is not the ReputationEngine of threat_intel.
    b.alert_source<domain_reputation::DomainReputationMonitor>("Domain Reputation")
        .alert_source<exposed_service_detector::ExposedServiceDetector>("Exposed Services")
        .alert_source<breach_credential_monitor::BreachCredentialMonitor>("Breach Credentials")
        .alert_source<ct_watcher::CtWatcher>("CT Watcher");
}

}  // namespace app_lib::tessik::catalogue
