// The data governance and compliance domains as the bootstrap builds them: every module's
// components, budgets, cache name and capacity split, its holders' parameters and compute edge
// values, the domains' alert sources, and the accounting once each domain is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/commands.hpp"
#include "tessik/governance_modules.hpp"
#include "support/domain_check.hpp"
#include "support/holder_check.hpp"

using namespace app_lib::tessik;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

using namespace domain_check;
using namespace holder_check;

// Holds the governance and compliance modules against tables that give, per module, its source
// name, its components with their budgets, its cache and the capacity. The same tables serve
// twice: whole domains are built from the catalogue and compared row by row, and single module
// types are checked against the row picked by name. Two tests look at component names registered
// more than once, where the order of registration decides which budget stands. The remaining tests
// give each library's holder parameters, with small inputs and results for the compute and fold
// functions, and end with the modules that differ from the common layout.
const Rows kData = {
    {"Tokenizer", {{"tokenizer", 8 * MiB}}, "tokenizer", 100'000},
    {"DLP Scanner", {{"dlp_scanner", 8 * MiB}}, "dlp_scanner", 50'000},
    {"Access Controller", {{"acl_cache", 4 * MiB}, {"acl_audit", 8 * MiB}}, "acl_cache", 100'000},
    {"Backup Manager", {{"backup_cache", 4 * MiB}, {"backup_audit", 2 * MiB}}, "backup_cache", 10'000},
    {"Classification", {{"classification_engine", 4 * MiB}}, "classification_engine", 100'000},
    {"Encryption Engine", {{"enc_cache", 8 * MiB}, {"enc_audit", 2 * MiB}}, "enc_cache", 100'000},
    {"Integrity Checker", {{"integrity_cache", 4 * MiB}, {"integrity_audit", 2 * MiB}}, "integrity_cache", 100'000},
    {"Key Manager", {{"key_mgr_cache", 4 * MiB}, {"key_mgr_audit", 512 * KiB}}, "key_mgr_cache", 50'000},
    {"Masking Engine", {{"masking_engine", 2 * MiB}}, "masking_engine", 10'000},
};

// The components come to 14 and their budgets to 88 MiB, or 92'274'688 bytes; the Memory
// Analyzer's four alone make up 36 MiB. A changed budget here has to be carried into the totals of
// the domain test.
const Rows kForensics = {
    {"Evidence Collector", {{"evidence_cache", 8 * MiB}, {"evidence_audit", 4 * MiB}}, "evidence_cache", 50'000},
    {"Timeline Builder", {{"timeline_cache", 16 * MiB}, {"timeline_audit", 4 * MiB}}, "timeline_cache", 50'000},
    {"Artifact Extractor", {{"artifact_extractor", 4 * MiB}}, "artifact_extractor", 50'000},
    {"Report Writer", {{"report_writer", 4 * MiB}}, "report_writer", 10'000},
    {"Chain of Custody", {{"custody_cache", 4 * MiB}, {"custody_audit", 2 * MiB}}, "custody_cache", 50'000},
    {"Disk Imager", {{"imager_cache", 4 * MiB}, {"imager_audit", 2 * MiB}}, "imager_cache", 10'000},
    {"Memory Analyzer",
     {{"mem_artifact_cache", 8 * MiB}, {"mem_artifacts", 8 * MiB}, {"mem_snippets", 16 * MiB}, {"mem_dedup", 4 * MiB}},
     "mem_artifact_cache",
     50'000},
};

const Rows kCompliance = {
    {"Policy Engine", {{"policy_cache", 4 * MiB}, {"policy_audit", 1 * MiB}}, "policy_cache", 10'000},
    {"Audit Logger", {{"audit_logger", 8 * MiB}}, "audit_logger", 50'000},
    {"Report Generator", {{"rpt_gen_cache", 4 * MiB}, {"rpt_gen_audit", 1 * MiB}}, "rpt_gen_cache", 1'000},
    {"Control Mapper", {{"ctrl_map_cache", 2 * MiB}, {"ctrl_map_audit", 512 * KiB}}, "ctrl_map_cache", 5'000},
    {"Gap Analyzer", {{"gap_cache", 2 * MiB}, {"gap_evidence", 4 * MiB}}, "gap_cache", 10'000},
};

// Five of the six modules register no component, so the accounting grows by the Tracker Blocker's
// two alone, 4 + 2 MiB = 6'291'456 bytes, while the status row still counts six modules.
const Rows kPrivacy = {
    {"Consent Manager", {}, "", 10'000},
    {"Retention Enforcer", {}, "", 10'000},
    {"DSAR Handler", {}, "", 10'000},
    {"PII Scanner", {}, "", 10'000},
    {"Anonymizer", {}, "", 10'000},
    {"Tracker Blocker", {{"tracker_cache", 4 * MiB}, {"tracker_audit", 2 * MiB}}, "tracker_cache", 100'000},
};

const Rows kBackup = {
    {"Immutable Backup", {{"immutable_cache", 1 * MiB}, {"immutable_audit", 512 * KiB}}, "immutable_cache", 10'000},
    {"Config Drift", {{"drift_cache", 2 * MiB}, {"drift_audit", 1 * MiB}}, "drift_cache", 10'000},
    {"Encryption Auditor", {{"enc_audit_cache", 1 * MiB}, {"enc_audit_log", 1 * MiB}}, "enc_audit_cache", 10'000},
    {"Golden Image", {{"golden_cache", 2 * MiB}, {"golden_audit", 1 * MiB}}, "golden_cache", 5'000},
    {"Integrity Verifier", {{"integ_cache", 2 * MiB}, {"integ_audit", 2 * MiB}}, "integ_cache", 10'000},
    {"Retention Manager", {{"ret_mgr_cache", 2 * MiB}, {"ret_mgr_audit", 512 * KiB}}, "ret_mgr_cache", 10'000},
};

// GDPR Mapper and GDPR Monitor use the same two component names with different budgets. The order
// of these rows therefore matters: the monitor comes later, and its 4 MiB and 256 KiB are the ones
// left standing.
const Rows kRegulatory = {
    {"GDPR Mapper", {{"gdpr_cache", 2 * MiB}, {"gdpr_audit", 1 * MiB}}, "gdpr_cache", 10'000},
    {"Legal Hold", {{"legalhold_cache", 1 * MiB}, {"legalhold_audit", 1 * MiB}}, "legalhold_cache", 5'000},
    {"Cross-Border", {{"xborder_cache", 2 * MiB}, {"xborder_audit", 2 * MiB}}, "xborder_cache", 10'000},
    {"GDPR Monitor", {{"gdpr_cache", 4 * MiB}, {"gdpr_audit", 256 * KiB}}, "gdpr_cache", 50'000},
    {"HIPAA Monitor", {{"hipaa_cache", 4 * MiB}, {"hipaa_audit", 4 * MiB}}, "hipaa_cache", 50'000},
    {"PCI Scanner", {{"pci_cache", 2 * MiB}, {"pci_audit", 1 * MiB}}, "pci_cache", 5'000},
};

TEST(GovernanceDomains, SourcesRowsAndAccounting) {
    // The last two numbers of an entry are the count of components and the sum of their budgets.
    // For compliance the rows add up to 5 + 8 + 5 + 2.5 + 6 = 26.5 MiB, or 27'787'264 bytes, over
    // 9 components.
    expect_domains({{"data", "Data Protection", catalogue::data, kData, 14, 63'438'848},
                    {"forensics", "Digital Forensics", catalogue::forensics, kForensics, 14, 92'274'688},
                    {"compliance", "Compliance", catalogue::compliance, kCompliance, 9, 27'787'264},
                    {"privacy", "Privacy", catalogue::privacy, kPrivacy, 2, 6'291'456},
                    {"backup", "Backup Security", catalogue::backup, kBackup, 12, 16'777'216}});
}

// The GDPR monitor registers the mapper's two names again, and its budgets stand.
TEST(GovernanceDomains, RegulatoryKeepsTheLaterGdprRegistration) {
    // Counts the table's entries, repeated names included: six modules with two components apiece.
    std::size_t registrations = 0;
    for (const auto& r : kRegulatory) registrations += r.components.size();
    EXPECT_EQ(registrations, 12u);

    Built built("regulatory", "Regulatory", catalogue::regulatory);
    const auto totals = expect_domain(built, "regulatory", "Regulatory", kRegulatory);
    // Twelve registrations under ten distinct names, since the monitor's two replace the mapper's
    // instead of adding to them.
    EXPECT_EQ(totals.components, 10u);
    EXPECT_EQ(totals.bytes, 25'427'968u);  // every registration
    std::uint64_t standing = 0;
    for (const auto& c : registered(*built.metrics)) standing += c.budget;
    // The mapper's replaced 2 MiB and 1 MiB drop out of the 24.25 MiB registered, leaving 21.25
    // MiB.
    EXPECT_EQ(standing, 22'282'240u);
}

// Names an earlier domain registered first: the e-mail DLP scanner's and the container policy
// enforcer's, registered here by hand with their budgets.
TEST(GovernanceDomains, SharedNamesTakeTheLaterBudgets) {
    auto metrics = tessik_core::MemoryMetrics::create(kMemoryBudget);
    // These must come before build_domain so that the domains' own registrations are the later
    // ones. Each budget is half of what the domain asks for, so a registration that failed to
    // replace it would show.
    metrics->register_component("dlp_scanner", 4 * MiB);
    metrics->register_component("policy_cache", 2 * MiB);
    metrics->register_component("policy_audit", 512 * KiB);
    build_domain("data", "Data Protection", catalogue::data, metrics);
    build_domain("compliance", "Compliance", catalogue::compliance, metrics);
    const auto got = registered(*metrics);
    // The three names set by hand are already among the domains' 14 and 9, so the count stays at
    // 23 and does not reach 26.
    EXPECT_EQ(got.size(), 14u + 9u);
    for (const auto& [name, budget] : std::vector<std::pair<std::string, std::uint64_t>>{
             {"dlp_scanner", 8 * MiB}, {"policy_cache", 4 * MiB}, {"policy_audit", 1 * MiB}}) {
        // The budget of 0 merely fills the key: the lookup has to match on the name alone, as the
        // entry sought holds another budget.
        const auto it = got.find(Component{name, 0});
        // Ends the test on a missing name, because the next check dereferences the iterator.
        ASSERT_NE(it, got.end()) << name;
        EXPECT_EQ(it->budget, budget) << name;
    }
    // A budget is a limit and not a use, so replacing one leaves the usage at zero.
    EXPECT_EQ(metrics->total_used(), 0u);
}

TEST(GovernanceDomains, StatusShowsTheSixRowsInBootstrapOrder) {
    const auto backend = TessikBackend::create();
    const auto status = get_status(*backend);
    std::vector<DomainStatus> ours;
    for (const auto& d : status.domains) {
        // Rows are collected in the order the backend reports them, not in the order of this key
        // list, so the comparison below checks the bootstrap order as well. Rows of other domains
        // are skipped.
        for (auto key : {"data", "forensics", "compliance", "privacy", "backup", "regulatory"}) {
            if (d.domain == key) ours.push_back(d);
        }
    }
    // The last number counts modules, not components: data has 9 modules, although they register
    // 14 components.
    EXPECT_EQ(ours, (std::vector<DomainStatus>{{"data", "Data Protection", true, 9},
                                               {"forensics", "Digital Forensics", true, 7},
                                               {"compliance", "Compliance", true, 5},
                                               {"privacy", "Privacy", true, 6},
                                               {"backup", "Backup Security", true, 6},
                                               {"regulatory", "Regulatory", true, 6}}));
}

TEST(GovernanceDomains, EachModulesComponentsAndCache) {
    {
        using namespace tessik_data;
        // The type and the table row are paired by hand here, and the row is found by its source
        // name, which need not resemble the type: ClassificationEngine goes with "Classification".
        // The using directive is confined to the block, so one library's short namespace names do
        // not reach the next.
        check_module<tokenizer::Tokenizer>(row(kData, "Tokenizer"));
        check_module<dlp_scanner::DlpScanner>(row(kData, "DLP Scanner"));
        check_module<access_controller::AccessController>(row(kData, "Access Controller"));
        check_module<backup_manager::BackupManager>(row(kData, "Backup Manager"));
        check_module<classification_engine::ClassificationEngine>(row(kData, "Classification"));
        check_module<encryption_engine::EncryptionEngine>(row(kData, "Encryption Engine"));
        check_module<integrity_checker::IntegrityChecker>(row(kData, "Integrity Checker"));
        check_module<key_manager::KeyManager>(row(kData, "Key Manager"));
        check_module<masking_engine::MaskingEngine>(row(kData, "Masking Engine"));
    }
    {
        using namespace tessik_forensics;
        check_module<evidence_collector::EvidenceCollector>(row(kForensics, "Evidence Collector"));
        check_module<timeline_builder::TimelineBuilder>(row(kForensics, "Timeline Builder"));
        check_module<artifact_extractor::ArtifactExtractor>(row(kForensics, "Artifact Extractor"));
        check_module<report_writer::ReportWriter>(row(kForensics, "Report Writer"));
        check_module<chain_of_custody::ChainOfCustody>(row(kForensics, "Chain of Custody"));
        check_module<disk_imager::DiskImager>(row(kForensics, "Disk Imager"));
        // The module with the most components in these tables: one cache and three further
        // budgets, where the others have two at most.
        check_module<memory_analyzer::MemoryAnalyzer>(row(kForensics, "Memory Analyzer"));
    }
    {
        using namespace tessik_compliance;
        check_module<policy_engine::PolicyEngine>(row(kCompliance, "Policy Engine"));
        check_module<audit_logger::AuditLogger>(row(kCompliance, "Audit Logger"));
        check_module<report_generator::ReportGenerator>(row(kCompliance, "Report Generator"));
        check_module<control_mapper::ControlMapper>(row(kCompliance, "Control Mapper"));
        check_module<gap_analyzer::GapAnalyzer>(row(kCompliance, "Gap Analyzer"));
    }
    {
        using namespace tessik_privacy;
        // The rows for this module and the four after it have an empty component list, so for them
        // the check expects no registration.
        check_module<consent_manager::ConsentManager>(row(kPrivacy, "Consent Manager"));
        check_module<retention_enforcer::RetentionEnforcer>(row(kPrivacy, "Retention Enforcer"));
        check_module<dsar_handler::DsarHandler>(row(kPrivacy, "DSAR Handler"));
        check_module<pii_scanner::PiiScanner>(row(kPrivacy, "PII Scanner"));
        check_module<anonymizer::Anonymizer>(row(kPrivacy, "Anonymizer"));
        check_module<tracker_blocker::TrackerBlocker>(row(kPrivacy, "Tracker Blocker"));
    }
    {
        using namespace tessik_backup;
        // The source names in this library are often shorter than the types, so a renamed source
        // has to be changed both in the table and in this lookup.
        check_module<immutable_backup_validator::ImmutableBackupValidator>(row(kBackup, "Immutable Backup"));
        check_module<config_drift_detector::ConfigDriftDetector>(row(kBackup, "Config Drift"));
        check_module<encryption_auditor::EncryptionAuditor>(row(kBackup, "Encryption Auditor"));
        check_module<golden_image_comparator::GoldenImageComparator>(row(kBackup, "Golden Image"));
        check_module<integrity_verifier::IntegrityVerifier>(row(kBackup, "Integrity Verifier"));
        check_module<retention_manager::RetentionManager>(row(kBackup, "Retention Manager"));
    }
    {
        using namespace tessik_regulatory;
        check_module<gdpr_mapper::GdprMapper>(row(kRegulatory, "GDPR Mapper"));
        check_module<legal_hold::LegalHold>(row(kRegulatory, "Legal Hold"));
        check_module<cross_border_monitor::CrossBorderMonitor>(row(kRegulatory, "Cross-Border"));
        // Its component names equal those of the GDPR Mapper, so the row's module name is what
        // separates 4 MiB and capacity 50'000 from the mapper's 2 MiB and 10'000.
        check_module<gdpr_monitor::GdprMonitor>(row(kRegulatory, "GDPR Monitor"));
        check_module<hipaa_monitor::HipaaMonitor>(row(kRegulatory, "HIPAA Monitor"));
        check_module<pci_scanner::PciScanner>(row(kRegulatory, "PCI Scanner"));
    }
}

// A report stream folding 1.0, 1.0 from zero by the moving average of weight 0.1 or 0.05.
constexpr double kMa01 = 0.19;
// Weight 0.05 moves zero to 0.05 and then to 0.95 × 0.05 + 0.05 = 0.0975. With weight 0.1 the
// steps are 0.1 and 0.9 × 0.1 + 0.1 = 0.19. The two results lie far enough apart to tell which
// weight a module uses.
constexpr double kMa005 = 0.0975;

TEST(GovernanceDomains, ReportHoldersOfTheDataLibrary) {
    using namespace tessik_data;
    // The results fit a maximum that starts from zero: two negative inputs give 0, and a NaN
    // between 3 and 1 is passed over. Parameters left out of the braces keep the defaults of the
    // expectation struct, so the ones written out are those that matter for this module.
    check_holders<access_controller::AccessController>(
        "Access Controller", {.batch = 256, .prune_limit = 50'000,
                              .computed = {{{}, 0.0}, {{-2.0, -1.0}, 0.0}, {{3.0, kNaN, 1.0}, 3.0}},
                              .folded = ones_folded(kMa005)});
    // A percentage of values strictly above 0.5: of 0.5 and 0.6 one counts, giving 50. NaN does
    // not count as above but stays in the divisor, so 0.5000001 with NaN also gives 50. No input
    // gives 100.
    check_holders<backup_manager::BackupManager>(
        "Backup Manager",
        {.computed = {{{}, 100.0}, {{0.5, 0.6}, 50.0}, {{0.5000001, kNaN}, 50.0}}, .folded = ones_folded(kMa01)});
    // Same threshold with three values: 0.6 alone passes, and NaN still counts in the divisor,
    // hence a third of 100.
    check_holders<encryption_engine::EncryptionEngine>(
        "Encryption Engine",
        {.computed = {{{}, 100.0}, {{0.5, 0.6, kNaN}, 100.0 / 3.0}}, .folded = ones_folded(kMa01)});
    // A fraction, not a percentage. The cases fit the share of values of at least 1.0: in the
    // second list 2.0 and 1.0 qualify while 0.9999999 and NaN do not, two of four.
    check_holders<integrity_checker::IntegrityChecker>(
        "Integrity Checker", {.prune_limit = 50'000,
                              .computed = {{{}, 0.0}, {{1.0, 0.99}, 0.5}, {{2.0, kNaN, 0.9999999, 1.0}, 0.5}},
                              .folded = ones_folded(kMa01)});
    // Differs from the Backup Manager on empty input, where it answers 0 instead of 100.
    check_holders<key_manager::KeyManager>(
        "Key Manager", {.computed = {{{}, 0.0}, {{0.5, 0.6}, 50.0}, {{0.5000001, kNaN}, 50.0}}, .folded = ones_folded(kMa01)});
}

TEST(GovernanceDomains, ReportHoldersOfTheForensicsLibrary) {
    using namespace tessik_forensics;
    // A plain average, (1 + 2) / 2 = 1.5, with 0 for no input; four of this library's five modules
    // share it.
    const std::vector<Computed> mean = {{{}, 0.0}, {{1.0, 2.0}, 1.5}};
    check_holders<evidence_collector::EvidenceCollector>(
        "Evidence Collector", {.batch = 256, .prune_limit = 50'000, .computed = mean, .folded = ones_folded(kMa005)});
    check_holders<timeline_builder::TimelineBuilder>(
        "Timeline Builder", {.batch = 512, .computed = mean, .folded = ones_folded(kMa005)});
    check_holders<chain_of_custody::ChainOfCustody>(
        "Chain of Custody", {.batch = 256, .prune_limit = 50'000, .computed = mean, .folded = ones_folded(kMa01)});
    // The one module of this library that sets its history here, along with the smallest batch and
    // prune limit of the five.
    check_holders<disk_imager::DiskImager>(
        "Disk Imager",
        {.history = 1'024, .batch = 64, .prune_limit = 5'000, .computed = mean, .folded = ones_folded(kMa01)});
    // Unlike the moving averages, the fold keeps a running maximum from zero: a report of 2, 5, 4
    // gives 5, a following -1 leaves it at 5, and a report of -1 and NaN stays at 0. The codec
    // pair is its k and dim, read back in the departures test.
    check_holders<memory_analyzer::MemoryAnalyzer>(
        "Memory Analyzer",
        {.batch = 256,
         .compressed = false,
         .codec = {{128, 8}},
         .computed = {{{}, 0.0}, {{-2.0, -1.0}, 0.0}, {{3.0, kNaN}, 3.0}},
         .folded = {{{{2.0, 5.0, 4.0}}, 5.0}, {{{2.0, 5.0, 4.0}, {-1.0}}, 5.0}, {{{-1.0, kNaN}}, 0.0}}});
}

TEST(GovernanceDomains, ReportHoldersOfTheComplianceLibrary) {
    using namespace tessik_compliance;
    // The threshold is strict: 0.4 counts as below 0.5 and 0.5 does not. In the last case
    // 0.4999999 counts and NaN does not, though it remains in the divisor, so one of two again
    // gives 50.
    const std::vector<Computed> below = {{{}, 100.0}, {{0.4, 0.5}, 50.0}, {{0.4999999, kNaN}, 50.0}};
    check_holders<policy_engine::PolicyEngine>("Policy Engine", {.computed = below, .folded = ones_folded(kMa01)});
    check_holders<report_generator::ReportGenerator>(
        "Report Generator", {.computed = {{{}, 0.0}, {{0.25, 0.75}, 0.5}}, .folded = ones_folded(kMa01)});
    check_holders<control_mapper::ControlMapper>("Control Mapper", {.computed = below, .folded = ones_folded(kMa01)});
    // The results fit 100 × (1 - mean), held at zero from below: 0.25 gives 75, while means of 2
    // and 1.2 would go negative and give 0. NaN ends at 0 as well, and no input gives 100.
    check_holders<gap_analyzer::GapAnalyzer>(
        "Gap Analyzer", {.compressed = false,
                         .computed = {{{}, 100.0}, {{0.25}, 75.0}, {{1.0, 3.0}, 0.0}, {{1.2}, 0.0}, {{kNaN}, 0.0}},
                         .folded = ones_folded(kMa01)});
}

TEST(GovernanceDomains, ReportAndWindowHoldersOfThePrivacyLibrary) {
    using namespace tessik_privacy;
    using namespace std::chrono_literals;
    // A percentage of values above zero: 0.5 and 2.0 out of three, then 1e-9 alone out of four, as
    // negative zero, NaN and -1 do not count. The age limit of 7'776'000 seconds is 90 days. No
    // fold is expected for this module.
    check_holders<dsar_handler::DsarHandler>(
        "DSAR Handler", {.batch = 64, .prune_limit = 50'000, .max_age = 7'776'000s,
                         .computed = {{{}, 0.0}, {{0.0, 0.5, 2.0}, 200.0 / 3.0}, {{-0.0, kNaN, 1e-9, -1.0}, 25.0}}});
    // Counts values strictly above 0.5 and answers 100 on empty input, with the slower average of
    // weight 0.05.
    check_holders<tracker_blocker::TrackerBlocker>(
        "Tracker Blocker", {.batch = 256,
                            .prune_limit = 50'000,
                            .computed = {{{}, 100.0}, {{0.5, 0.6}, 50.0}, {{0.5000001, kNaN}, 50.0}},
                            .folded = ones_folded(kMa005)});
}

TEST(GovernanceDomains, ReportHoldersOfTheBackupLibrary) {
    using namespace tessik_backup;
    const std::vector<Computed> below = {{{}, 100.0}, {{0.5, 0.4}, 50.0}, {{0.4999999, kNaN}, 50.0}};
    // Empty input gives 100 here, unlike the forensics average of the same shape, which gives 0.
    const std::vector<Computed> mean = {{{}, 100.0}, {{1.0, 2.0}, 1.5}};
    const auto ma = ones_folded(kMa01);
    // A fraction that fits the share of values of at least 0.8: the bound itself counts and
    // 0.7999999 does not. The second list has 0.9 and 0.8 among four values, so it also gives 0.5.
    check_holders<immutable_backup_validator::ImmutableBackupValidator>(
        "Immutable Backup",
        {.history = 2'048, .computed = {{{}, 0.0}, {{0.8, 0.5}, 0.5}, {{0.7999999, kNaN, 0.9, 0.8}, 0.5}}, .folded = ma});
    check_holders<config_drift_detector::ConfigDriftDetector>("Config Drift", {.computed = below, .folded = ma});
    check_holders<encryption_auditor::EncryptionAuditor>("Encryption Auditor",
                                                         {.prune_limit = 20'000, .computed = mean, .folded = ma});
    check_holders<golden_image_comparator::GoldenImageComparator>("Golden Image", {.computed = below, .folded = ma});
    check_holders<integrity_verifier::IntegrityVerifier>("Integrity Verifier",
                                                         {.prune_limit = 20'000, .computed = mean, .folded = ma});
    // Turns to values above 0.5, where Config Drift and Golden Image look below it, and starts
    // from 0 when there is no input.
    check_holders<retention_manager::RetentionManager>(
        "Retention Manager", {.computed = {{{}, 0.0}, {{0.5, 0.6}, 50.0}, {{0.5000001, kNaN}, 50.0}}, .folded = ma});
}

TEST(GovernanceDomains, ReportHoldersOfTheRegulatoryLibrary) {
    using namespace tessik_regulatory;
    const std::vector<Computed> above_or_zero = {{{}, 0.0}, {{0.5, 0.6}, 50.0}, {{0.5000001, kNaN}, 50.0}};
    // Differs from the list above in the empty case alone, so a module given the wrong one of the
    // two fails on that single input.
    const std::vector<Computed> above_or_full = {{{}, 100.0}, {{0.5, 0.6}, 50.0}, {{0.5000001, kNaN}, 50.0}};
    const auto ma = ones_folded(kMa01);
    // Takes the average of its inputs, unlike the GDPR Monitor, which shares its component names
    // but counts values above 0.5.
    check_holders<gdpr_mapper::GdprMapper>(
        "GDPR Mapper", {.history = 2'048, .computed = {{{}, 0.0}, {{1.0, 2.0}, 1.5}}, .folded = ma});
    check_holders<legal_hold::LegalHold>("Legal Hold", {.computed = above_or_zero, .folded = ma});
    check_holders<cross_border_monitor::CrossBorderMonitor>(
        "Cross-Border", {.prune_limit = 20'000, .computed = above_or_full, .folded = ma});
    check_holders<gdpr_monitor::GdprMonitor>("GDPR Monitor", {.computed = above_or_zero, .folded = ma});
    // The one module of this library with the 0.05 weight; it averages its inputs and reports 100
    // when there are none.
    check_holders<hipaa_monitor::HipaaMonitor>(
        "HIPAA Monitor", {.batch = 256, .prune_limit = 50'000, .computed = {{{}, 100.0}, {{1.0, 2.0}, 1.5}},
                          .folded = ones_folded(kMa005)});
    check_holders<pci_scanner::PciScanner>("PCI Scanner",
                                           {.prune_limit = 20'000, .computed = above_or_full, .folded = ma});
}

// What departs from the layouts.
TEST(GovernanceDomains, DeparturesFromTheLayouts) {
    auto gap = std::make_unique<tessik_compliance::gap_analyzer::GapAnalyzer>();
    // The Policy Engine below serves as the counterpart that does have this holder, so the check
    // tells a real difference from a member that is empty in general.
    EXPECT_FALSE(gap->compressed.has_value());
    auto policy = std::make_unique<tessik_compliance::policy_engine::PolicyEngine>();
    EXPECT_TRUE(policy->compressed.has_value());

    auto memory = std::make_unique<tessik_forensics::memory_analyzer::MemoryAnalyzer>();
    EXPECT_FALSE(memory->compressed.has_value());
    // Stops the test when the codec is absent, since the read below dereferences the optional.
    ASSERT_TRUE(memory->codec.has_value());
    // The codec is reached through a callback, so the checks run inside it. The sizes are set at
    // construction, while training has not happened yet.
    memory->codec->read([](const auto& codec) {
        EXPECT_EQ(codec.k(), 128u);
        EXPECT_EQ(codec.dim(), 8u);
        EXPECT_FALSE(codec.trained());
    });
    EXPECT_FALSE(policy->codec.has_value());

    // The audit logger is small but keeps a change log.
    auto audit = std::make_unique<tessik_compliance::audit_logger::AuditLogger>();
    // A new log has no diffs, but its snapshot interval and automatic snapshots are already
    // configured.
    audit->diffs.read([](const auto& d) {
        EXPECT_EQ(d.snapshot_interval(), 64u);
        EXPECT_TRUE(d.auto_snapshot());
        EXPECT_TRUE(d.diffs().empty());
    });

    // Rule lists that ship empty.
    EXPECT_TRUE(std::make_unique<tessik_data::dlp_scanner::DlpScanner>()->rules.copy().empty());
    // The temporary module lives until the end of the statement, so the copied list can be
    // inspected in the same expression.
    EXPECT_TRUE(std::make_unique<tessik_data::dlp_scanner::DlpScanner>()->matches.copy().empty());
    EXPECT_TRUE(std::make_unique<tessik_data::classification_engine::ClassificationEngine>()->rules.copy().empty());
}

}  // namespace
