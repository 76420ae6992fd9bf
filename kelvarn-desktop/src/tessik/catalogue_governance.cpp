// The data governance and compliance domains: every module is an alert source.
#include "tessik/catalogues.hpp"
#include "tessik/governance_modules.hpp"

namespace app_lib::tessik::catalogue {

namespace {
constexpr auto yes = Accounting::Given;
constexpr auto no = Accounting::None;
}  // namespace

void data(DomainBuilder& b) {
    using namespace tessik_data;
    b.alert_source<tokenizer::Tokenizer>("Tokenizer", yes)
        .alert_source<dlp_scanner::DlpScanner>("DLP Scanner", yes)
        .alert_source<access_controller::AccessController>("Access Controller", yes)
        .alert_source<backup_manager::BackupManager>("Backup Manager", yes)
        .alert_source<classification_engine::ClassificationEngine>("Classification", yes)
        .alert_source<encryption_engine::EncryptionEngine>("Encryption Engine", yes)
        .alert_source<integrity_checker::IntegrityChecker>("Integrity Checker", yes)
        .alert_source<key_manager::KeyManager>("Key Manager", yes)
        .alert_source<masking_engine::MaskingEngine>("Masking Engine", yes);
}

void forensics(DomainBuilder& b) {
    using namespace tessik_forensics;
    b.alert_source<evidence_collector::EvidenceCollector>("Evidence Collector", yes)
        .alert_source<timeline_builder::TimelineBuilder>("Timeline Builder", yes)
        .alert_source<artifact_extractor::ArtifactExtractor>("Artifact Extractor", yes)
        .alert_source<report_writer::ReportWriter>("Report Writer", yes)
        .alert_source<chain_of_custody::ChainOfCustody>("Chain of Custody", yes)
        .alert_source<disk_imager::DiskImager>("Disk Imager", yes)
        .alert_source<memory_analyzer::MemoryAnalyzer>("Memory Analyzer", yes);
}

void compliance(DomainBuilder& b) {
    using namespace tessik_compliance;
    b.alert_source<policy_engine::PolicyEngine>("Policy Engine", yes)
        .alert_source<audit_logger::AuditLogger>("Audit Logger", yes)
        .alert_source<report_generator::ReportGenerator>("Report Generator", yes)
        .alert_source<control_mapper::ControlMapper>("Control Mapper", yes)
        .alert_source<gap_analyzer::GapAnalyzer>("Gap Analyzer", yes);
}

void privacy(DomainBuilder& b) {
    using namespace tessik_privacy;
    b.alert_source<consent_manager::ConsentManager>("Consent Manager", no)
        .alert_source<retention_enforcer::RetentionEnforcer>("Retention Enforcer", no)
        .alert_source<dsar_handler::DsarHandler>("DSAR Handler", no)
        .alert_source<pii_scanner::PiiScanner>("PII Scanner", no)
        .alert_source<anonymizer::Anonymizer>("Anonymizer", no)
        .alert_source<tracker_blocker::TrackerBlocker>("Tracker Blocker", yes);
}

void backup(DomainBuilder& b) {
    using namespace tessik_backup;
    b.alert_source<immutable_backup_validator::ImmutableBackupValidator>("Immutable Backup", yes)
        .alert_source<config_drift_detector::ConfigDriftDetector>("Config Drift", yes)
        .alert_source<encryption_auditor::EncryptionAuditor>("Encryption Auditor", yes)
        .alert_source<golden_image_comparator::GoldenImageComparator>("Golden Image", yes)
        .alert_source<integrity_verifier::IntegrityVerifier>("Integrity Verifier", yes)
        .alert_source<retention_manager::RetentionManager>("Retention Manager", yes);
}

void regulatory(DomainBuilder& b) {
    using namespace tessik_regulatory;
    b.alert_source<gdpr_mapper::GdprMapper>("GDPR Mapper", yes)
        .alert_source<legal_hold::LegalHold>("Legal Hold", yes)
        .alert_source<cross_border_monitor::CrossBorderMonitor>("Cross-Border", yes)
        .alert_source<gdpr_monitor::GdprMonitor>("GDPR Monitor", yes)
        .alert_source<hipaa_monitor::HipaaMonitor>("HIPAA Monitor", yes)
        .alert_source<pci_scanner::PciScanner>("PCI Scanner", yes);
}

}  // namespace app_lib::tessik::catalogue
