// The data governance and compliance domains: every module is an alert source.
#include "tessik/catalogues.hpp"
#include "tessik/governance_modules.hpp"

namespace app_lib::tessik::catalogue {

// Like the other functions of this file, it passes labels only. No module here gets a setting from
// the catalogue, so a change to how one behaves has to be made elsewhere.
void data(DomainBuilder& b) {
    using namespace tessik_data;
    // The short names resolve inside tessik_data. The vpn domain adds another AccessController,
    // from tessik_vpn, under the same label "Access Controller", so that label alone does not tell
    // the two apart. The email domain also has a dlp_scanner::DlpScanner, but labels it "Email
    // DLP".
    b.alert_source<tokenizer::Tokenizer>("Tokenizer")
        .alert_source<dlp_scanner::DlpScanner>("DLP Scanner")
        .alert_source<access_controller::AccessController>("Access Controller")
        .alert_source<backup_manager::BackupManager>("Backup Manager")
        .alert_source<classification_engine::ClassificationEngine>("Classification")
        .alert_source<encryption_engine::EncryptionEngine>("Encryption Engine")
        .alert_source<integrity_checker::IntegrityChecker>("Integrity Checker")
        .alert_source<key_manager::KeyManager>("Key Manager")
        .alert_source<masking_engine::MaskingEngine>("Masking Engine");
}

void forensics(DomainBuilder& b) {
    using namespace tessik_forensics;
    // ReportWriter is separate from the two ReportGenerator types, one in compliance and one in
    // siem.
    b.alert_source<evidence_collector::EvidenceCollector>("Evidence Collector")
        .alert_source<timeline_builder::TimelineBuilder>("Timeline Builder")
        .alert_source<artifact_extractor::ArtifactExtractor>("Artifact Extractor")
        .alert_source<report_writer::ReportWriter>("Report Writer")
        .alert_source<chain_of_custody::ChainOfCustody>("Chain of Custody")
        .alert_source<disk_imager::DiskImager>("Disk Imager")
        .alert_source<memory_analyzer::MemoryAnalyzer>("Memory Analyzer");
}

void compliance(DomainBuilder& b) {
    using namespace tessik_compliance;
    // ReportGenerator here is the type from tessik_compliance. The siem domain holds one of the
    // same short name from tessik_siem, without a label and with a numeric argument, so a search
    // by class name finds both.
    b.alert_source<policy_engine::PolicyEngine>("Policy Engine")
        .alert_source<audit_logger::AuditLogger>("Audit Logger")
        .alert_source<report_generator::ReportGenerator>("Report Generator")
        .alert_source<control_mapper::ControlMapper>("Control Mapper")
        .alert_source<gap_analyzer::GapAnalyzer>("Gap Analyzer");
}

void privacy(DomainBuilder& b) {
    using namespace tessik_privacy;
    // Labels are plain strings and are not derived from the types: DsarHandler is shown as "DSAR
    // Handler" and PiiScanner as "PII Scanner". Renaming a class therefore leaves its label as it
    // was.
    b.alert_source<consent_manager::ConsentManager>("Consent Manager")
        .alert_source<retention_enforcer::RetentionEnforcer>("Retention Enforcer")
        .alert_source<dsar_handler::DsarHandler>("DSAR Handler")
        .alert_source<pii_scanner::PiiScanner>("PII Scanner")
        .alert_source<anonymizer::Anonymizer>("Anonymizer")
        .alert_source<tracker_blocker::TrackerBlocker>("Tracker Blocker");
}

void backup(DomainBuilder& b) {
    using namespace tessik_backup;
    // Three labels drop the last word of the class name: "Immutable Backup", "Config Drift" and
    // "Golden Image". IntegrityVerifier and RetentionManager are not the IntegrityChecker of data
    // or the RetentionEnforcer of privacy, close as the names are.
    b.alert_source<immutable_backup_validator::ImmutableBackupValidator>("Immutable Backup")
        .alert_source<config_drift_detector::ConfigDriftDetector>("Config Drift")
        .alert_source<encryption_auditor::EncryptionAuditor>("Encryption Auditor")
        .alert_source<golden_image_comparator::GoldenImageComparator>("Golden Image")
        .alert_source<integrity_verifier::IntegrityVerifier>("Integrity Verifier")
        .alert_source<retention_manager::RetentionManager>("Retention Manager");
}

void regulatory(DomainBuilder& b) {
    using namespace tessik_regulatory;
    // GdprMapper and GdprMonitor are two modules with two labels, so both calls are needed.
    // "Cross-Border" stands for CrossBorderMonitor.
    b.alert_source<gdpr_mapper::GdprMapper>("GDPR Mapper")
        .alert_source<legal_hold::LegalHold>("Legal Hold")
        .alert_source<cross_border_monitor::CrossBorderMonitor>("Cross-Border")
        .alert_source<gdpr_monitor::GdprMonitor>("GDPR Monitor")
        .alert_source<hipaa_monitor::HipaaMonitor>("HIPAA Monitor")
        .alert_source<pci_scanner::PciScanner>("PCI Scanner");
}

}  // namespace app_lib::tessik::catalogue
