// The infrastructure and fleet domains: every module is an alert source, each given the shared
// accounting except the IAM auditor, which keeps its own.
#include "tessik/catalogues.hpp"
#include "tessik/infra_modules.hpp"

namespace app_lib::tessik::catalogue {

void iot(DomainBuilder& b) {
    using namespace tessik_iot;
    // AnomalyDetector is the only module here with a value after its label, the double 0.8.
    // ProtocolAnalyzer comes from tessik_iot; the network domain holds a type of the same short
    // name from tessik_network, which has no label. "Device Policy" stands for DevicePolicyEngine.
    b.alert_source<device_registry::DeviceRegistry>("Device Registry")
        .alert_source<anomaly_detector::AnomalyDetector>("Anomaly Detector", 0.8)
        .alert_source<device_auth::DeviceAuth>("Device Auth")
        .alert_source<device_policy::DevicePolicyEngine>("Device Policy")
        .alert_source<firmware_validator::FirmwareValidator>("Firmware Validator")
        .alert_source<network_segmenter::NetworkSegmenter>("Network Segmenter")
        .alert_source<ota_manager::OtaManager>("OTA Manager")
        .alert_source<protocol_analyzer::ProtocolAnalyzer>("Protocol Analyzer")
        .alert_source<telemetry_monitor::TelemetryMonitor>("Telemetry Monitor");
}

void container(DomainBuilder& b) {
    using namespace tessik_container;
    // RuntimeMonitor gets the double 0.9, and the other four get only a label. RegistryGuard here
    // and the RegistryMonitor of endpoint are unrelated types from different libraries.
    b.alert_source<image_scanner::ImageScanner>("Image Scanner")
        .alert_source<runtime_monitor::RuntimeMonitor>("Runtime Monitor", 0.9)
        .alert_source<secret_manager::SecretManager>("Secret Manager")
        .alert_source<policy_enforcer::PolicyEnforcer>("Policy Enforcer")
        .alert_source<registry_guard::RegistryGuard>("Registry Guard");
}

void mgmt(DomainBuilder& b) {
    using namespace tessik_mgmt;
    // AlertFeed is one module among the others. The merged alert list of the dashboard does not
    // come from it alone: get_alerts in commands.cpp builds that list by fetching from every
    // source the backend lists. Dashboard is likewise a different type from the DashboardData that
    // siem holds.
    b.alert_source<health_monitor::HealthMonitor>("Health Monitor")
        .alert_source<alert_feed::AlertFeed>("Alert Feed")
        .alert_source<api_gateway::ApiGateway>("API Gateway")
        .alert_source<config_manager::ConfigManager>("Config Manager")
        .alert_source<dashboard::Dashboard>("Dashboard")
        .alert_source<device_inventory::DeviceInventory>("Device Inventory")
        .alert_source<update_manager::UpdateManager>("Update Manager");
}

void mobile(DomainBuilder& b) {
    using namespace tessik_mobile;
    // Some labels are cut down from the class name: "App Permissions" for AppPermissionAuditor,
    // "Traffic Monitor" for NetworkTrafficMonitor and "SIM Swap Detect" for SimSwapDetector. To
    // trace a label back to its class, look it up here and do not rebuild the class name from it.
    b.alert_source<app_permission_auditor::AppPermissionAuditor>("App Permissions")
        .alert_source<network_traffic_monitor::NetworkTrafficMonitor>("Traffic Monitor")
        .alert_source<mdm_lite::MdmLite>("MDM Lite")
        .alert_source<rogue_app_store::RogueAppStore>("Rogue App Store")
        .alert_source<sim_swap_detector::SimSwapDetector>("SIM Swap Detect");
}

void ot(DomainBuilder& b) {
    using namespace tessik_ot;
    // The four types are label-only. PlcIntegrity shares no type with the integrity modules of
    // other domains.
    b.alert_source<scada_monitor::ScadaMonitor>("SCADA Monitor")
        .alert_source<serial_monitor::SerialMonitor>("Serial Monitor")
        .alert_source<plc_integrity::PlcIntegrity>("PLC Integrity")
        .alert_source<safety_validator::SafetyValidator>("Safety Validator");
}

void cloud(DomainBuilder& b) {
    using namespace tessik_cloud;
    // IamAuditor is the one module in this chain with an argument after the label, the bool true.
    // StorageExposure and StorageScanner are two modules, as are NetworkExposure and the network
    // modules of other domains, so neither call stands in for another. "Credential Leak" and
    // "Shadow IT" are shortened from CredentialLeakDetector and ShadowItDetector.
    b.alert_source<storage_exposure::StorageExposure>("Storage Exposure")
        .alert_source<oauth_auditor::OauthAuditor>("OAuth Auditor")
        .alert_source<credential_leak_detector::CredentialLeakDetector>("Credential Leak")
        .alert_source<iam_auditor::IamAuditor>("IAM Auditor", true)
        .alert_source<network_exposure::NetworkExposure>("Network Exposure")
        .alert_source<serverless_monitor::ServerlessMonitor>("Serverless Monitor")
        .alert_source<shadow_it_detector::ShadowItDetector>("Shadow IT")
        .alert_source<storage_scanner::StorageScanner>("Storage Scanner");
}

void ops(DomainBuilder& b) {
    using namespace tessik_ops;
    // PerformanceBaseline is separate from the AgentBehaviorBaseline of ai. All six calls pass a
    // label and no setting.
    b.alert_source<service_availability::ServiceAvailability>("Service Availability")
        .alert_source<performance_baseline::PerformanceBaseline>("Performance Baseline")
        .alert_source<power_monitor::PowerMonitor>("Power Monitor")
        .alert_source<runbook_engine::RunbookEngine>("Runbook Engine")
        .alert_source<sla_tracker::SlaTracker>("SLA Tracker")
        .alert_source<ticket_integrator::TicketIntegrator>("Ticket Integrator");
}

}  // namespace app_lib::tessik::catalogue
