// The seven infrastructure and fleet domains as the bootstrap builds them: each module's components,
// budgets, cache name and capacity split, each domain's alert sources and accounting, the names other
// domains register again, the IAM auditor's accounting that never reaches the shared one, the report
// modules' holders, and the cached records' way through the cold tier.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/domain_check.hpp"
#include "support/holder_check.hpp"
#include "tessik/alert_adapter.hpp"
#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/infra_modules.hpp"

using namespace app_lib::tessik;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

using namespace domain_check;
using namespace holder_check;

// Each domain's rows in catalogue order.
const Rows kIot = {
    {"Device Registry", {{"registry_cache", 8 * MiB}, {"registry_audit", 256 * KiB}}, "registry_cache", 100'000},
    {"Anomaly Detector", {{"anomaly_detector", 8 * MiB}}, "anomaly_detector", 100'000},
    {"Device Auth", {{"device_auth_cache", 4 * MiB}, {"device_auth_audit", 256 * KiB}}, "device_auth_cache", 50'000},
    {"Device Policy", {{"device_policy", 2 * MiB}}, "device_policy", 10'000},
    {"Firmware Validator", {{"firmware_validator", 2 * MiB}}, "firmware_validator", 10'000},
    {"Network Segmenter", {{"network_segmenter", 4 * MiB}}, "network_segmenter", 50'000},
    {"OTA Manager", {{"ota_manager", 4 * MiB}}, "ota_manager", 10'000},
    {"Protocol Analyzer", {{"protocol_analyzer", 8 * MiB}}, "protocol_analyzer", 50'000},
    {"Telemetry Monitor", {{"telemetry_monitor", 16 * MiB}}, "telemetry_monitor", 100'000},
};
// Three modules register a single component that shares its cache's name, and two register a pair,
// so 7 components. The policy pair's budgets are those of this domain alone; the compliance domain
// replaces them when it is built later on the same accounting.
const Rows kContainer = {
    {"Image Scanner", {{"image_scanner", 4 * MiB}}, "image_scanner", 10'000},
    {"Runtime Monitor", {{"container_cache", 4 * MiB}, {"container_audit", 4 * MiB}}, "container_cache", 50'000},
    {"Secret Manager", {{"secret_manager", 2 * MiB}}, "secret_manager", 5'000},
    {"Policy Enforcer", {{"policy_cache", 2 * MiB}, {"policy_audit", 512 * KiB}}, "policy_cache", 5'000},
    {"Registry Guard", {{"registry_guard", 2 * MiB}}, "registry_guard", 10'000},
};
// Six pairs and the single dashboard component make 13. The 256 KiB of `update_audit` holds only
// until the self-protection domain registers that name again with 2 MiB.
const Rows kMgmt = {
    {"Health Monitor", {{"health_cache", 4 * MiB}, {"health_history", 4 * MiB}}, "health_cache", 10'000},
    {"Alert Feed", {{"alertfeed_cache", 4 * MiB}, {"alertfeed_audit", 2 * MiB}}, "alertfeed_cache", 10'000},
    {"API Gateway", {{"apigw_cache", 4 * MiB}, {"apigw_audit", 2 * MiB}}, "apigw_cache", 5'000},
    {"Config Manager", {{"cfg_cache", 2 * MiB}, {"cfg_audit", 2 * MiB}}, "cfg_cache", 5'000},
    {"Dashboard", {{"dashboard", 4 * MiB}}, "dashboard", 10'000},
    {"Device Inventory", {{"dev_inv_cache", 8 * MiB}, {"dev_inv_audit", 2 * MiB}}, "dev_inv_cache", 50'000},
    {"Update Manager", {{"update_cache", 4 * MiB}, {"update_audit", 256 * KiB}}, "update_cache", 1'000},
};
const Rows kMobile = {
    {"App Permissions", {{"perm_audit_cache", 4 * MiB}, {"perm_audit_log", 2 * MiB}}, "perm_audit_cache", 10'000},
    {"Traffic Monitor", {{"mobile_traffic_cache", 4 * MiB}, {"mobile_traffic_audit", 256 * KiB}}, "mobile_traffic_cache", 10'000},
    {"MDM Lite", {{"mdm_cache", 4 * MiB}, {"mdm_audit", 2 * MiB}}, "mdm_cache", 10'000},
    {"Rogue App Store", {{"rogue_cache", 2 * MiB}, {"rogue_audit", 2 * MiB}}, "rogue_cache", 10'000},
    {"SIM Swap Detect", {{"simswap_cache", 2 * MiB}, {"simswap_audit", 2 * MiB}}, "simswap_cache", 10'000},
};
// The SCADA monitor is the one row here with three components. Its cache is the first of them,
// `scada_devices`; the other two count towards the budget only, which makes 16 MiB of the domain's
// 22.
const Rows kOt = {
    {"SCADA Monitor", {{"scada_devices", 4 * MiB}, {"scada_baselines", 4 * MiB}, {"scada_history", 8 * MiB}}, "scada_devices", 10'000},
    {"Serial Monitor", {{"serial_monitor", 2 * MiB}}, "serial_monitor", 1'000},
    {"PLC Integrity", {{"plc_cache", 2 * MiB}, {"plc_audit", 512 * KiB}}, "plc_cache", 5'000},
    {"Safety Validator", {{"safety_cache", 1 * MiB}, {"safety_audit", 512 * KiB}}, "safety_cache", 1'000},
};
// The IAM auditor's empty list means that nothing of it is expected in the shared accounting,
// while its cache still has a capacity to check. The other seven rows give the domain's 11
// components and 21 MiB. Its place as the fourth row is relied on below, where alert source 3 is
// looked up by index.
const Rows kCloud = {
    {"Storage Exposure", {{"storage_exposure", 2 * MiB}}, "storage_exposure", 10'000},
    {"OAuth Auditor", {{"oauth_auditor", 2 * MiB}}, "oauth_auditor", 10'000},
    {"Credential Leak", {{"credential_leak_detector", 2 * MiB}}, "credential_leak_detector", 10'000},
    {"IAM Auditor", {}, "", 4'096},
    {"Network Exposure", {{"exposure_cache", 2 * MiB}, {"exposure_audit", 1 * MiB}}, "exposure_cache", 10'000},
    {"Serverless Monitor", {{"sless_cache", 2 * MiB}, {"sless_audit", 2 * MiB}}, "sless_cache", 10'000},
    {"Shadow IT", {{"shadow_cache", 2 * MiB}, {"shadow_audit", 2 * MiB}}, "shadow_cache", 10'000},
    {"Storage Scanner", {{"storage_cache", 2 * MiB}, {"storage_audit", 2 * MiB}}, "storage_cache", 10'000},
};
const Rows kOps = {
    {"Service Availability", {{"service_availability", 2 * MiB}}, "service_availability", 5'000},
    {"Performance Baseline", {{"performance_baseline", 2 * MiB}}, "performance_baseline", 5'000},
    {"Power Monitor", {{"power_monitor", 1 * MiB}}, "power_monitor", 1'000},
    {"Runbook Engine", {{"runbook_cache", 4 * MiB}, {"runbook_audit", 256 * KiB}}, "runbook_cache", 10'000},
    {"SLA Tracker", {{"sla_cache", 2 * MiB}, {"sla_audit", 1 * MiB}}, "sla_cache", 5'000},
    {"Ticket Integrator", {{"ticket_integrator", 2 * MiB}}, "ticket_integrator", 10'000},
};

// Component count and byte total are written out by hand and must follow each change to the
// tables. For IoT, two pairs and seven singles make 11 components, and 56 MiB plus two audits of
// 256 KiB make 59'244'544 bytes. The order of the entries is not relied on by the bootstrap test,
// which takes its order from the backend.
const std::vector<Domain> kDomains = {
    {"iot", "IoT Security", catalogue::iot, kIot, 11, 59'244'544u},
    {"container", "Container Security", catalogue::container, kContainer, 7, 19'398'656u},
    {"mgmt", "Management", catalogue::mgmt, kMgmt, 13, 44'302'336u},
    {"mobile", "Mobile Security", catalogue::mobile, kMobile, 10, 25'427'968u},
    {"ot", "OT/ICS Security", catalogue::ot, kOt, 8, 23'068'672u},
    {"cloud", "Cloud Security", catalogue::cloud, kCloud, 11, 22'020'096u},
    {"ops", "Operations", catalogue::ops, kOps, 8, 14'942'208u},
};

TEST(InfraDomains, SourcesRowsAndAccounting) { expect_domains(kDomains); }

TEST(InfraDomains, IotModulesComponentsAndCache) {
    using namespace tessik_iot;
    check_module<device_registry::DeviceRegistry>(row(kIot, "Device Registry"));
    // The extra argument goes to this module alone; the other IoT modules are checked with just
    // their row.
    check_module<anomaly_detector::AnomalyDetector>(row(kIot, "Anomaly Detector"), 0.8);
    check_module<device_auth::DeviceAuth>(row(kIot, "Device Auth"));
    check_module<device_policy::DevicePolicyEngine>(row(kIot, "Device Policy"));
    check_module<firmware_validator::FirmwareValidator>(row(kIot, "Firmware Validator"));
    check_module<network_segmenter::NetworkSegmenter>(row(kIot, "Network Segmenter"));
    check_module<ota_manager::OtaManager>(row(kIot, "OTA Manager"));
    check_module<protocol_analyzer::ProtocolAnalyzer>(row(kIot, "Protocol Analyzer"));
    check_module<telemetry_monitor::TelemetryMonitor>(row(kIot, "Telemetry Monitor"));
}

TEST(InfraDomains, ContainerModulesComponentsAndCache) {
    using namespace tessik_container;
    check_module<image_scanner::ImageScanner>(row(kContainer, "Image Scanner"));
    // The components are called `container_cache` and `container_audit`, not after the module, so
    // the row has to be found by display name.
    check_module<runtime_monitor::RuntimeMonitor>(row(kContainer, "Runtime Monitor"), 0.9);
    check_module<secret_manager::SecretManager>(row(kContainer, "Secret Manager"));
    check_module<policy_enforcer::PolicyEnforcer>(row(kContainer, "Policy Enforcer"));
    check_module<registry_guard::RegistryGuard>(row(kContainer, "Registry Guard"));
}

TEST(InfraDomains, MgmtModulesComponentsAndCache) {
    using namespace tessik_mgmt;
    check_module<health_monitor::HealthMonitor>(row(kMgmt, "Health Monitor"));
    check_module<alert_feed::AlertFeed>(row(kMgmt, "Alert Feed"));
    check_module<api_gateway::ApiGateway>(row(kMgmt, "API Gateway"));
    check_module<config_manager::ConfigManager>(row(kMgmt, "Config Manager"));
    check_module<dashboard::Dashboard>(row(kMgmt, "Dashboard"));
    check_module<device_inventory::DeviceInventory>(row(kMgmt, "Device Inventory"));
    // The row's budgets hold here because this check does not involve the self-protection domain;
    // what happens when both register the name is tested further down.
    check_module<update_manager::UpdateManager>(row(kMgmt, "Update Manager"));
}

TEST(InfraDomains, MobileModulesComponentsAndCache) {
    using namespace tessik_mobile;
    check_module<app_permission_auditor::AppPermissionAuditor>(row(kMobile, "App Permissions"));
    check_module<network_traffic_monitor::NetworkTrafficMonitor>(row(kMobile, "Traffic Monitor"));
    check_module<mdm_lite::MdmLite>(row(kMobile, "MDM Lite"));
    check_module<rogue_app_store::RogueAppStore>(row(kMobile, "Rogue App Store"));
    check_module<sim_swap_detector::SimSwapDetector>(row(kMobile, "SIM Swap Detect"));
}

TEST(InfraDomains, OtModulesComponentsAndCache) {
    using namespace tessik_ot;
    check_module<scada_monitor::ScadaMonitor>(row(kOt, "SCADA Monitor"));
    check_module<serial_monitor::SerialMonitor>(row(kOt, "Serial Monitor"));
    check_module<plc_integrity::PlcIntegrity>(row(kOt, "PLC Integrity"));
    check_module<safety_validator::SafetyValidator>(row(kOt, "Safety Validator"));
}

TEST(InfraDomains, CloudModulesComponentsAndCache) {
    using namespace tessik_cloud;
    check_module<storage_exposure::StorageExposure>(row(kCloud, "Storage Exposure"));
    check_module<oauth_auditor::OauthAuditor>(row(kCloud, "OAuth Auditor"));
    check_module<credential_leak_detector::CredentialLeakDetector>(row(kCloud, "Credential Leak"));
    // The row has no components, so this check and the test for names starting with "iam_" belong
    // together: a component moved into the shared accounting would have to be added to the table
    // and would break that test.
    check_module<iam_auditor::IamAuditor>(row(kCloud, "IAM Auditor"), true);
    check_module<network_exposure::NetworkExposure>(row(kCloud, "Network Exposure"));
    check_module<serverless_monitor::ServerlessMonitor>(row(kCloud, "Serverless Monitor"));
    check_module<shadow_it_detector::ShadowItDetector>(row(kCloud, "Shadow IT"));
    check_module<storage_scanner::StorageScanner>(row(kCloud, "Storage Scanner"));
}

TEST(InfraDomains, OpsModulesComponentsAndCache) {
    using namespace tessik_ops;
    check_module<service_availability::ServiceAvailability>(row(kOps, "Service Availability"));
    check_module<performance_baseline::PerformanceBaseline>(row(kOps, "Performance Baseline"));
    check_module<power_monitor::PowerMonitor>(row(kOps, "Power Monitor"));
    check_module<runbook_engine::RunbookEngine>(row(kOps, "Runbook Engine"));
    check_module<sla_tracker::SlaTracker>(row(kOps, "SLA Tracker"));
    check_module<ticket_integrator::TicketIntegrator>(row(kOps, "Ticket Integrator"));
}
// The policy pair is registered again by the compliance domain and the update pair by the
// self-protection domain, both built later.
TEST(InfraDomains, SharedNamesTakeTheLaterBudgets) {
    // A case pairs a domain with the one that registers two of its names again; `later` holds the
    // budgets that must remain once both are built.
    struct Case {
        std::string_view key, display;
        DomainCatalogue catalogue;
        std::string_view partner_key, partner_display;
        DomainCatalogue partner;
        std::vector<Component> later;
    };
    // The policy pair grows from 2 MiB and 512 KiB to 4 MiB and 1 MiB. `update_cache` has 4 MiB on
    // both sides, so for the update pair only the audit, from 256 KiB to 2 MiB, shows that the
    // later registration took effect.
    const std::vector<Case> cases = {
        {"container", "Container Security", catalogue::container, "compliance", "Compliance", catalogue::compliance,
         {{"policy_cache", 4 * MiB}, {"policy_audit", 1 * MiB}}},
        {"mgmt", "Management", catalogue::mgmt, "selfprotect", "Self-Protection", catalogue::selfprotect,
         {{"update_cache", 4 * MiB}, {"update_audit", 2 * MiB}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Built built(c.key, c.display, c.catalogue);
        // The partner is built on the accounting the first domain already registered with, and
        // after it. In the reverse order the budgets left standing would be the first domain's,
        // not those in `later`.
        build_domain(c.partner_key, c.partner_display, c.partner, built.metrics);
        const auto report = built.metrics->report().components;
        for (const auto& l : c.later) {
            // Exactly one entry per name shows that the second registration replaced the first. If
            // both were kept, the lookup below might find the right budget while the memory was
            // accounted for twice.
            EXPECT_EQ(std::count_if(report.begin(), report.end(), [&](const auto& x) { return x.name == l.name; }), 1)
                << l.name;
            auto it = std::find_if(report.begin(), report.end(), [&](const auto& x) { return x.name == l.name; });
            ASSERT_NE(it, report.end()) << l.name;
            EXPECT_EQ(it->budget, l.budget) << l.name;
        }
        // This covers the whole report, not only the shared names: building the two domains must
        // leave no component with memory in use, replaced ones included.
        for (const auto& r : report) EXPECT_EQ(r.current, 0u) << r.name;
    }
}

TEST(InfraDomains, NoIamNameReachesTheSharedAccounting) {
    const Built built("cloud", "Cloud Security", catalogue::cloud);
    // Names are tested by prefix, so a component added to the auditor under a new "iam_" name is
    // caught as well.
    for (const auto& c : registered(*built.metrics)) EXPECT_FALSE(c.name.starts_with("iam_")) << c.name;
    EXPECT_EQ(built.metrics->total_budget(), kMemoryBudget);
    // Without this the test would also pass if the auditor had not been built at all. Index 3 is
    // its position in the catalogue, the same as in kCloud.
    EXPECT_EQ(built.lists.alert_sources[3].name, "IAM Auditor");
}

TEST(InfraDomains, IotAlertsReachTheFeedWithoutTheirOptionalText) {
    using tessik_iot::types::IoTAlert;
    using tessik_iot::types::Severity;
    // The optional text is filled in on purpose. Left empty, it could not show whether the feed
    // leaves it out.
    std::vector<IoTAlert> alerts{{"Device Registry", "Unknown device", "seen once", {std::string("mac only")}, 42, Severity::High}};
    // Time, severity name, domain, component, title and details are carried over; "mac only"
    // appears in none of them. The domain is the one passed to unify, as the alert has no such
    // field of its own.
    EXPECT_EQ(unify(alerts, "iot"),
              (std::vector<UnifiedAlert>{{42, "High", "iot", "Device Registry", "Unknown device", "seen once"}}));
}

TEST(InfraDomains, BackendRowsInBootstrapOrder) {
    auto backend = TessikBackend::create();
    std::vector<std::pair<std::string, std::uint64_t>> mine;
    // The outer loop runs over the backend's domains, so `mine` keeps the bootstrap's order;
    // looping over kDomains first would only give back the table's order. Domains not in the table
    // are skipped.
    for (const auto& d : backend->domains()) {
        for (const auto& c : kDomains) {
            if (d.domain == c.key) mine.emplace_back(d.domain, d.module_count);
        }
    }
    // The module counts are literals, so a row removed from both a catalogue and its table would
    // still be noticed here.
    EXPECT_EQ(mine, (std::vector<std::pair<std::string, std::uint64_t>>{
                        {"iot", 9}, {"container", 5}, {"mgmt", 7}, {"mobile", 5}, {"ot", 4}, {"cloud", 8}, {"ops", 6}}));
    ASSERT_FALSE(backend->domains().empty());
    // Nothing may be built after operations: it must be the last of all the domains, not just of
    // the seven.
    EXPECT_EQ(backend->domains().back().domain, "ops");
    const auto& sources = backend->alert_sources();
    // Operations alone has six sources, so fewer than that means the list is incomplete; it also
    // makes the calls to back() below valid.
    ASSERT_GE(sources.size(), 6u);
    EXPECT_EQ(sources.back().domain, "ops");
    EXPECT_EQ(sources.back().name, "Ticket Integrator");
    for (const auto& c : kDomains) {
        // Counting by domain key over the full list catches sources filed under a wrong domain,
        // which the overall size would not show.
        const auto n = std::count_if(sources.begin(), sources.end(), [&](const AlertSource& s) { return s.domain == c.key; });
        EXPECT_EQ(static_cast<std::size_t>(n), c.rows.size()) << c.key;
    }
}

// A report stream's batch {1.0, 1.0} folded from its start: both of the moving average's weights
// take part.
const std::vector<Folded> kTenth = ones_folded(0.19);
// With a weight of 0.05 from zero, the first 1 gives 0.05 and the second 0.05 + 0.95 * 0.05 =
// 0.0975.
const std::vector<Folded> kTwentieth = ones_folded(0.0975);
// This average starts at 100 and not at 0: 0.1 + 90 = 90.1, then 0.1 + 81.09 = 81.19. The second
// batch is folded from the start again, since a 0 after 100 gives 90, while after 81.19 it would
// give about 73.07.
const std::vector<Folded> kTenthFromFull = {{{{1.0, 1.0}}, 81.19}, {{{0.0}}, 90.0}};

TEST(InfraScores, ReportModulesOfEveryDomain) {
    using namespace tessik_iot;
    check_holders<device_registry::DeviceRegistry>("registry", {.computed = {{{1.0, 2.0}, 1.5}, {{}, 0.0}}, .folded = kTenth, .exact = true});
    // Only values strictly above one half count: 0.6 and 0.9 out of four give 50. NaN does not
    // count but stays in the divisor; without it the share would be two thirds.
    check_holders<device_auth::DeviceAuth>("device auth", {.computed = {{{0.5, 0.6, 0.9, kNaN}, 50.0}, {{}, 0.0}}, .folded = kTenth, .exact = true});
    using namespace tessik_container;
    // The answer is the largest value with a floor of 0, so two negatives give 0 and not -1.
    check_holders<runtime_monitor::RuntimeMonitor>(
        "runtime", {.batch = 256, .prune_limit = 50'000, .computed = {{{-1.0, -2.0}, 0.0}, {{0.2, 0.7}, 0.7}, {{}, 0.0}}, .folded = kTenth, .exact = true},
        0.9);
    check_holders<policy_enforcer::PolicyEnforcer>("policy", {.computed = {{{0.5, 0.6, 0.9, kNaN}, 50.0}, {{}, 0.0}}, .folded = kTenth, .exact = true});
    using namespace tessik_mgmt;
    // The three lists differ mainly in what an empty input means: 100 for scores where no data
    // reads as full, 0 for the rest. A module given the wrong list would still pass the case with
    // values if it averages, so the empty case is the one that matters.
    const std::vector<Computed> full_when_empty{{{}, 100.0}, {{1.0, 2.0}, 1.5}};
    const std::vector<Computed> zero_when_empty{{{}, 0.0}, {{1.0, 2.0}, 1.5}};
    const std::vector<Computed> above_half{{{}, 0.0}, {{0.5, 0.6}, 50.0}};
    // The start of 100 and the expected fold belong together: from zero the same batch would end
    // at 0.19.
    check_holders<health_monitor::HealthMonitor>("health", {.history = 2'048, .start = 100.0, .computed = full_when_empty, .folded = kTenthFromFull, .exact = true});
    check_holders<alert_feed::AlertFeed>("feed", {.prune_limit = 20'000, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    check_holders<api_gateway::ApiGateway>("gateway", {.prune_limit = 20'000, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    // An empty input computes to 100, but the stream still starts from zero, as the expected fold
    // of 0.19 shows. The two are separate settings; the MDM and serverless rows combine them in
    // the same way.
    check_holders<config_manager::ConfigManager>("config", {.history = 2'048, .prune_limit = 20'000, .computed = full_when_empty, .folded = kTenth, .exact = true});
    check_holders<device_inventory::DeviceInventory>("inventory", {.computed = above_half, .folded = kTenth, .exact = true});
    check_holders<update_manager::UpdateManager>("updates", {.computed = above_half, .folded = kTenth, .exact = true});
    using namespace tessik_mobile;
    check_holders<app_permission_auditor::AppPermissionAuditor>("permissions", {.prune_limit = 20'000, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    check_holders<network_traffic_monitor::NetworkTrafficMonitor>("traffic", {.computed = zero_when_empty, .folded = kTenth, .exact = true});
    check_holders<mdm_lite::MdmLite>("mdm", {.prune_limit = 20'000, .computed = full_when_empty, .folded = kTenth, .exact = true});
    check_holders<rogue_app_store::RogueAppStore>("rogue", {.prune_limit = 20'000, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    check_holders<sim_swap_detector::SimSwapDetector>("sim swap", {.prune_limit = 20'000, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    using namespace tessik_ot;
    // The largest value is wanted, not below 0, and NaN must be passed over wherever it stands. It
    // comes first in one case, since a running maximum that began with NaN would never compare
    // greater, and between two numbers in another, where 7.5 must still be found after it.
    check_holders<scada_monitor::ScadaMonitor>(
        "scada", {.batch = 512, .prune_limit = 5'000, .compressed = false, .computed = {{{}, 0.0}, {{-5.0, -1.0}, 0.0}, {{2.5, kNaN, 7.5}, 7.5}, {{kNaN, 7.5}, 7.5}}, .folded = kTwentieth, .exact = true});
    // Here the values strictly below one half count, so 0.2 out of two gives 50. In the last case
    // neither NaN nor 0.5 counts and the answer is 0, while an empty input gives 100.
    const std::vector<Computed> below_half{{{}, 100.0}, {{0.2, 0.8}, 50.0}, {{kNaN, 0.5}, 0.0}};
    check_holders<plc_integrity::PlcIntegrity>("plc", {.computed = below_half, .folded = kTenth, .exact = true});
    check_holders<safety_validator::SafetyValidator>("safety", {.computed = below_half, .folded = kTenth, .exact = true});
    using namespace tessik_cloud;
    check_holders<network_exposure::NetworkExposure>("exposure", {.history = 2'048, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    check_holders<serverless_monitor::ServerlessMonitor>("serverless", {.prune_limit = 20'000, .computed = full_when_empty, .folded = kTenth, .exact = true});
    check_holders<shadow_it_detector::ShadowItDetector>("shadow", {.prune_limit = 20'000, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    check_holders<storage_scanner::StorageScanner>("storage", {.prune_limit = 20'000, .computed = zero_when_empty, .folded = kTenth, .exact = true});
    using namespace tessik_ops;
    check_holders<runbook_engine::RunbookEngine>("runbook", {.computed = {{{}, 0.0}, {{0.5, 0.6, 0.9, kNaN}, 50.0}}, .folded = kTenth, .exact = true});
    // The same values as for the runbook engine give the same 50, but an empty input answers 100
    // here and 0 there.
    check_holders<sla_tracker::SlaTracker>("sla", {.prune_limit = 20'000, .computed = {{{}, 100.0}, {{0.5, 0.6, 0.9, kNaN}, 50.0}}, .folded = kTenth, .exact = true});
}

TEST(InfraScores, OnlyTheScadaMonitorGoesWithoutCompressedBlobs) {
    EXPECT_FALSE(tessik_ot::scada_monitor::ScadaMonitor().compressed.has_value());
    // The deduplicating holder is present, so the SCADA monitor lacks the compressed one in
    // particular and not its optional holders in general.
    EXPECT_TRUE(tessik_ot::scada_monitor::ScadaMonitor().dedup.has_value());
    EXPECT_TRUE(tessik_ot::plc_integrity::PlcIntegrity().compressed.has_value());
    EXPECT_TRUE(tessik_mgmt::health_monitor::HealthMonitor().matrix.has_value());
}

// A record kept in a module's cache comes back whole from the cold tier, where it is compressed JSON.
template <typename M, typename Key, typename V>
void expect_cold_round_trip(const V& value) {
    // The module is default-constructed, so this helper fits only modules that need no arguments.
    // The record type is deduced from the value, and must be default-constructible and comparable
    // for the steps below.
    M m;
    const auto key = [](std::size_t i) {
        // The branch has to be chosen at compile time: a number can't be cast to a string, and the
        // lambda's return type is deduced from the branch that is kept.
        if constexpr (std::is_same_v<Key, std::string>) {
            return std::to_string(i);
        } else {
            return static_cast<Key>(i);
        }
    };
    // This is the number of entries the two upper tiers hold together, read from the cache itself
    // so that it fits any module's capacity split.
    const std::size_t pushes = m.cache.hot_capacity() + m.cache.warm_capacity();
    // The loop includes `pushes`, so one entry more than the upper tiers can hold goes in. With
    // room for 2 and 3 it inserts keys 0 to 5, and key 0, the oldest, is pushed down to the cold
    // tier. Only that key carries the tested value; the rest are defaults, so a mix-up of entries
    // would fail the comparison.
    for (std::size_t i = 0; i <= pushes; ++i) m.cache.insert_to_hot(key(i), i == 0 ? value : V{}, 64);
    using tessik_core::tiered_cache::Tier;
    // The entry is asserted before it is dereferenced, and the flag is checked before the value,
    // since a record that was never compressed would come back whole without proving anything.
    ASSERT_TRUE(m.cache.entry(Tier::Cold, key(0)).has_value());
    EXPECT_TRUE(m.cache.entry(Tier::Cold, key(0))->compressed);
    EXPECT_EQ(m.cache.value(Tier::Cold, key(0)), value);
}

TEST(InfraCaches, CachedRecordsSurviveTheColdTier) {
    using namespace tessik_container;
    // The five numbers are all different and none is zero, so fields that were swapped or lost on
    // the way through JSON would show.
    expect_cold_round_trip<image_scanner::ImageScanner, std::string>(image_scanner::ImageScanResult{"nginx:1.25", "sha256:ab", 1, 2, 3, 4, 5});
    expect_cold_round_trip<secret_manager::SecretManager, std::string>(secret_manager::ContainerSecret{"db", "api-1", "vault", -7});
    using namespace tessik_mgmt;
    expect_cold_round_trip<health_monitor::HealthMonitor, std::string>(health_monitor::HealthCheck{"engine", false, 12, 99});
    // The title has a letter outside ASCII, which must survive JSON and compression unchanged. The
    // feed's cache is keyed by number, so this call also takes the numeric branch of the key
    // lambda.
    expect_cold_round_trip<alert_feed::AlertFeed, std::uint64_t>(alert_feed::FeedEntry{"iot", "t\u00e9st", "High", 3, 4, true});
    // Fractional and large whole numbers are covered here. 0.75 has an exact binary form, so
    // comparing for equality is sound once the text form has been read back.
    expect_cold_round_trip<device_inventory::DeviceInventory, std::string>(
        device_inventory::DeviceRecord{"d1", "host", "ann", "linux", "2.1", 0.75, 1'700'000'000});
}

}  // namespace
