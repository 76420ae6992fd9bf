// The host protection and resilience domains: every module is an alert source.
#include "tessik/catalogues.hpp"
#include "tessik/host_modules.hpp"

namespace app_lib::tessik::catalogue {

void endpoint(DomainBuilder& b) {
    using namespace tessik_endpoint;
    // Only the last two modules take more than a label: ScreenLockMonitor gets 300 and AppControl
    // gets false. Writing std::uint64_t{300} makes the argument an unsigned 64-bit value where a
    // bare 300 would be an int, and the braces turn a constant that does not fit, such as -1, into
    // a compile error.
    b.alert_source<usb_guard::UsbGuard>("USB Guard")
        .alert_source<ransomware_detect::RansomwareDetector>("Ransomware Detector")
        .alert_source<clipboard_monitor::ClipboardMonitor>("Clipboard Monitor")
        .alert_source<file_integrity::FileIntegrityMonitor>("File Integrity")
        .alert_source<kernel_monitor::KernelMonitor>("Kernel Monitor")
        .alert_source<login_monitor::LoginMonitor>("Login Monitor")
        .alert_source<privilege_monitor::PrivilegeMonitor>("Privilege Monitor")
        .alert_source<process_monitor::ProcessMonitor>("Process Monitor")
        .alert_source<registry_monitor::RegistryMonitor>("Registry Monitor")
        .alert_source<scheduled_task_monitor::ScheduledTaskMonitor>("Scheduled Tasks")
        .alert_source<screen_lock::ScreenLockMonitor>("Screen Lock", std::uint64_t{300})
        .alert_source<app_control::AppControl>("App Control", false);
}

void deception(DomainBuilder& b) {
    using namespace tessik_deception;
    // HoneyFile, HoneyTokenManager and HoneypotManager are three separate types with three labels.
    // "Honey Token" leaves out the Manager of its class name, while "Honeypot Manager" keeps it.
    b.alert_source<dns_canary::DnsCanary>("DNS Canary")
        .alert_source<honey_file::HoneyFile>("Honey File")
        .alert_source<attacker_profiler::AttackerProfiler>("Attacker Profiler")
        .alert_source<decoy_network::DecoyNetwork>("Decoy Network")
        .alert_source<honey_token::HoneyTokenManager>("Honey Token")
        .alert_source<honeypot_manager::HoneypotManager>("Honeypot Manager");
}

void hardware(DomainBuilder& b) {
    using namespace tessik_hardware;
    // All four take a label and nothing else, so the order of the calls is the only other thing
    // this chain decides.
    b.alert_source<device_guard::DeviceGuard>("Device Guard")
        .alert_source<tpm_manager::TpmManager>("TPM Manager")
        .alert_source<secure_boot::SecureBoot>("Secure Boot")
        .alert_source<firmware_scanner::FirmwareScanner>("Firmware Scanner");
}

void exfiltration(DomainBuilder& b) {
    using namespace tessik_exfiltration;
    // 0.7 and 3.0 are doubles; written as 3, the second would be an int literal. ClipboardGuard is
    // a different type from the ClipboardMonitor of endpoint and the ClipboardExfilDetector of ai,
    // each of which has its own label.
    b.alert_source<channel_detector::ChannelDetector>("Channel Detector", 0.7)
        .alert_source<volume_monitor::VolumeMonitor>("Volume Monitor", 3.0)
        .alert_source<clipboard_guard::ClipboardGuard>("Clipboard Guard")
        .alert_source<watermarker::Watermarker>("Watermarker");
}

void selfprotect(DomainBuilder& b) {
    using namespace tessik_selfprotect;
    // BinaryIntegrity is distinct from the FileIntegrityMonitor that endpoint adds, although both
    // labels speak of integrity.
    b.alert_source<binary_integrity::BinaryIntegrity>("Binary Integrity")
        .alert_source<anti_tampering::AntiTampering>("Anti-Tampering")
        .alert_source<config_protection::ConfigProtection>("Config Protection")
        .alert_source<secure_updates::SecureUpdates>("Secure Updates");
}

void resilience(DomainBuilder& b) {
    using namespace tessik_resilience;
    // KillSwitch and RollbackEngine go in through the same call as the others, with a label and no
    // argument.
    b.alert_source<auto_quarantine::AutoQuarantine>("Auto-Quarantine")
        .alert_source<kill_switch::KillSwitch>("Kill Switch")
        .alert_source<dr_tester::DrTester>("DR Tester")
        .alert_source<rollback_engine::RollbackEngine>("Rollback Engine");
}

// Inside this namespace the bare name time means this function and hides the C library's time.
// Code added here that needs the clock must write std::time or ::time.
void time(DomainBuilder& b) {
    using namespace tessik_time;
    // NtpIntegrity and NtpMonitor are separate modules. TimestampValidator alone takes a value,
    // 1000, passed as an unsigned 64-bit integer.
    b.alert_source<ntp_integrity::NtpIntegrity>("NTP Integrity")
        .alert_source<timestamp_validator::TimestampValidator>("Timestamp Validator", std::uint64_t{1000})
        .alert_source<ntp_monitor::NtpMonitor>("NTP Monitor");
}

}  // namespace app_lib::tessik::catalogue
