// The host protection and resilience domains as the bootstrap builds them: every module's
// components, budgets, cache name and capacity split, each domain's alert sources and accounting,
// their rows among the others, and how an endpoint alert reads on the dashboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/domain_check.hpp"
#include "tessik/alert_adapter.hpp"
#include "tessik/backend.hpp"
#include "tessik/catalogues.hpp"
#include "tessik/commands.hpp"
#include "tessik/host_modules.hpp"

using namespace app_lib::tessik;
using tessik_core::metrics::KiB;
using tessik_core::metrics::MiB;

namespace {

using namespace domain_check;

// Each domain's rows in catalogue order.
const Rows kEndpoint = {
    {"USB Guard", {{"usb_cache", 2 * MiB}, {"usb_audit", 64 * KiB}}, "usb_cache", 10'000},
    {"Ransomware Detector", {{"ransomware_detect", 4 * MiB}}, "ransomware_detect", 50'000},
    {"Clipboard Monitor", {{"clip_cache", 2 * MiB}, {"clip_audit", 256 * KiB}}, "clip_cache", 1'000},
    {"File Integrity", {{"fim_cache", 8 * MiB}, {"fim_audit", 256 * KiB}}, "fim_cache", 100'000},
    {"Kernel Monitor", {{"kern_cache", 2 * MiB}, {"kern_audit", 64 * KiB}}, "kern_cache", 10'000},
    {"Login Monitor", {{"login_cache", 2 * MiB}, {"login_audit", 256 * KiB}}, "login_cache", 50'000},
    {"Privilege Monitor", {{"priv_cache", 4 * MiB}, {"priv_audit", 128 * KiB}}, "priv_cache", 50'000},
    {"Process Monitor", {{"proc_cache", 8 * MiB}, {"proc_audit", 256 * KiB}}, "proc_cache", 50'000},
    {"Registry Monitor", {{"reg_cache", 4 * MiB}, {"reg_audit", 128 * KiB}}, "reg_cache", 50'000},
    {"Scheduled Tasks", {{"task_cache", 2 * MiB}, {"task_audit", 256 * KiB}}, "task_cache", 10'000},
    {"Screen Lock", {{"screen_lock_cache", 1 * MiB}, {"screen_lock_audit", 512 * KiB}}, "screen_lock_cache", 1'000},
    {"App Control", {{"app_cache", 4 * MiB}, {"app_audit", 128 * KiB}}, "app_cache", 50'000},
};
// Only the first two rows bring components, 2 MiB and 1 MiB, which gives the 2 components and
// 3'145'728 bytes that kDomains expects. The four rows with an empty component list still count as
// modules and alert sources, so they belong in the table all the same.
const Rows kDeception = {
    {"DNS Canary", {{"dns_canary", 2 * MiB}}, "dns_canary", 10'000},
    {"Honey File", {{"honey_file", 1 * MiB}}, "honey_file", 10'000},
    {"Attacker Profiler", {}, "", 10'000},
    {"Decoy Network", {}, "", 10'000},
    {"Honey Token", {}, "", 10'000},
    {"Honeypot Manager", {}, "", 10'000},
};
// With no components in its rows the domain is expected to add 0 components and 0 bytes, yet its
// row count of 4 is still what the status and alert source checks compare with.
const Rows kHardware = {
    {"Device Guard", {}, "", 10'000},
    {"TPM Manager", {}, "", 10'000},
    {"Secure Boot", {}, "", 10'000},
    {"Firmware Scanner", {}, "", 10'000},
};
const Rows kExfiltration = {
    {"Channel Detector", {}, "", 10'000},
    {"Volume Monitor", {}, "", 10'000},
    {"Clipboard Guard", {}, "", 10'000},
    {"Watermarker", {}, "", 10'000},
};
// Built alone, the secure-updates module is the only registration of `update_cache` and
// `update_audit`; in the whole backend it replaces the update manager's earlier ones.
const Rows kSelfProtect = {
    {"Binary Integrity", {{"bin_int_cache", 2 * MiB}, {"bin_int_audit", 512 * KiB}}, "bin_int_cache", 10'000},
    {"Anti-Tampering", {{"at_cache", 1 * MiB}, {"at_audit", 128 * KiB}}, "at_cache", 1'000},
    {"Config Protection", {{"cfgprot_cache", 1 * MiB}, {"cfgprot_audit", 1 * MiB}}, "cfgprot_cache", 5'000},
    {"Secure Updates", {{"update_cache", 4 * MiB}, {"update_audit", 2 * MiB}}, "update_cache", 1'000},
};
// Four pairs make 8 components. The two 512 KiB budgets of the kill switch add up to 1 MiB beside
// 13 MiB of whole ones, so kDomains expects 14 MiB, or 14'680'064 bytes.
const Rows kResilience = {
    {"Auto-Quarantine", {{"quarantine_cache", 2 * MiB}, {"quarantine_audit", 2 * MiB}}, "quarantine_cache", 10'000},
    {"Kill Switch", {{"kill_cache", 512 * KiB}, {"kill_audit", 512 * KiB}}, "kill_cache", 1'000},
    {"DR Tester", {{"dr_cache", 2 * MiB}, {"dr_audit", 1 * MiB}}, "dr_cache", 1'000},
    {"Rollback Engine", {{"rollback_cache", 4 * MiB}, {"rollback_audit", 2 * MiB}}, "rollback_cache", 10'000},
};
const Rows kTime = {
    {"NTP Integrity", {{"ntp_integrity", 1 * MiB}}, "ntp_integrity", 1'000},
    {"Timestamp Validator", {{"tsval_cache", 2 * MiB}, {"tsval_audit", 2 * MiB}}, "tsval_cache", 10'000},
    {"NTP Monitor", {{"ntp_cache", 2 * MiB}, {"ntp_audit", 2 * MiB}}, "ntp_cache", 10'000},
};

// The last two fields are sums over an entry's rows: the number of components and their budgets in
// bytes. Endpoint has eleven pairs and one single, so 23 components, and 43 MiB plus 2'304 KiB, so
// 47'448'064 bytes. They are written out, not computed, so a budget changed in a table has to be
// changed here too. The order counts as well: the status test expects it and reads positions 2 and
// 3 as hardware and exfiltration.
const std::vector<Domain> kDomains = {
    {"endpoint", "Endpoint Protection", catalogue::endpoint, kEndpoint, 23, 47'448'064},
    {"deception", "Deception Tech", catalogue::deception, kDeception, 2, 3'145'728},
    {"hardware", "Hardware Security", catalogue::hardware, kHardware, 0, 0},
    {"exfiltration", "Data Exfiltration", catalogue::exfiltration, kExfiltration, 0, 0},
    {"selfprotect", "Self-Protection", catalogue::selfprotect, kSelfProtect, 8, 12'189'696},
    {"resilience", "Resilience", catalogue::resilience, kResilience, 8, 14'680'064},
    {"time", "Time Security", catalogue::time, kTime, 5, 9'437'184},
};

TEST(HostDomains, SourcesRowsAndAccounting) { expect_domains(kDomains); }

TEST(HostDomains, EndpointModules) {
    using namespace tessik_endpoint;
    // The call inside has to be qualified: the lambda's own name is already in scope in its
    // initialiser, so a bare `row` would mean this variable and not the helper. The table is a
    // namespace-scope object, so nothing needs capturing.
    const auto row = [](std::string_view display) { return domain_check::row(kEndpoint, display); };
    check_module<usb_guard::UsbGuard>(row("USB Guard"));
    check_module<ransomware_detect::RansomwareDetector>(row("Ransomware Detector"));
    check_module<clipboard_monitor::ClipboardMonitor>(row("Clipboard Monitor"));
    check_module<file_integrity::FileIntegrityMonitor>(row("File Integrity"));
    check_module<kernel_monitor::KernelMonitor>(row("Kernel Monitor"));
    check_module<login_monitor::LoginMonitor>(row("Login Monitor"));
    check_module<privilege_monitor::PrivilegeMonitor>(row("Privilege Monitor"));
    check_module<process_monitor::ProcessMonitor>(row("Process Monitor"));
    check_module<registry_monitor::RegistryMonitor>(row("Registry Monitor"));
    check_module<scheduled_task_monitor::ScheduledTaskMonitor>(row("Scheduled Tasks"));
    // The braces give the extra argument its 64-bit unsigned type; a bare 300 would be passed as
    // an int.
    check_module<screen_lock::ScreenLockMonitor>(row("Screen Lock"), std::uint64_t{300});
    check_module<app_control::AppControl>(row("App Control"), false);
}

TEST(HostDomains, DeceptionHardwareAndExfiltrationModules) {
    // One lambda per domain ties its lookups to that domain's table, so a display name is looked
    // up only among the rows of the domain it is written for.
    const auto deception = [](std::string_view display) { return domain_check::row(kDeception, display); };
    namespace dc = tessik_deception;
    check_module<dc::dns_canary::DnsCanary>(deception("DNS Canary"));
    check_module<dc::honey_file::HoneyFile>(deception("Honey File"));
    check_module<dc::attacker_profiler::AttackerProfiler>(deception("Attacker Profiler"));
    check_module<dc::decoy_network::DecoyNetwork>(deception("Decoy Network"));
    check_module<dc::honey_token::HoneyTokenManager>(deception("Honey Token"));
    check_module<dc::honeypot_manager::HoneypotManager>(deception("Honeypot Manager"));

    const auto hardware = [](std::string_view display) { return domain_check::row(kHardware, display); };
    namespace hw = tessik_hardware;
    check_module<hw::device_guard::DeviceGuard>(hardware("Device Guard"));
    check_module<hw::tpm_manager::TpmManager>(hardware("TPM Manager"));
    check_module<hw::secure_boot::SecureBoot>(hardware("Secure Boot"));
    check_module<hw::firmware_scanner::FirmwareScanner>(hardware("Firmware Scanner"));

    const auto exfil = [](std::string_view display) { return domain_check::row(kExfiltration, display); };
    namespace ex = tessik_exfiltration;
    // The two modules with an extra argument get it here as a double; the others in this test are
    // checked with their row alone.
    check_module<ex::channel_detector::ChannelDetector>(exfil("Channel Detector"), 0.7);
    check_module<ex::volume_monitor::VolumeMonitor>(exfil("Volume Monitor"), 3.0);
    check_module<ex::clipboard_guard::ClipboardGuard>(exfil("Clipboard Guard"));
    check_module<ex::watermarker::Watermarker>(exfil("Watermarker"));
}

TEST(HostDomains, SelfProtectResilienceAndTimeModules) {
    const auto selfprotect = [](std::string_view display) { return domain_check::row(kSelfProtect, display); };
    namespace sp = tessik_selfprotect;
    check_module<sp::binary_integrity::BinaryIntegrity>(selfprotect("Binary Integrity"));
    check_module<sp::anti_tampering::AntiTampering>(selfprotect("Anti-Tampering"));
    check_module<sp::config_protection::ConfigProtection>(selfprotect("Config Protection"));
    // This row holds the 2 MiB `update_audit`. The management domain registers the same name with
    // 256 KiB, so the two tables must not be brought into line with each other.
    check_module<sp::secure_updates::SecureUpdates>(selfprotect("Secure Updates"));

    const auto resilience = [](std::string_view display) { return domain_check::row(kResilience, display); };
    namespace rs = tessik_resilience;
    check_module<rs::auto_quarantine::AutoQuarantine>(resilience("Auto-Quarantine"));
    check_module<rs::kill_switch::KillSwitch>(resilience("Kill Switch"));
    check_module<rs::dr_tester::DrTester>(resilience("DR Tester"));
    check_module<rs::rollback_engine::RollbackEngine>(resilience("Rollback Engine"));

    const auto time = [](std::string_view display) { return domain_check::row(kTime, display); };
    namespace tl = tessik_time;
    check_module<tl::ntp_integrity::NtpIntegrity>(time("NTP Integrity"));
    check_module<tl::timestamp_validator::TimestampValidator>(time("Timestamp Validator"), std::uint64_t{1000});
    check_module<tl::ntp_monitor::NtpMonitor>(time("NTP Monitor"));
}

// The seven rows stand in the bootstrap's order, each counting its own sources; hardware and
// exfiltration are neighbours.
TEST(HostDomains, StatusReportsTheRowsInPlace) {
    // The whole bootstrap is run here instead of a single domain, because places among the other
    // domains can only be seen in the full list.
    const auto backend = TessikBackend::create();
    const auto status = get_status(*backend);
    std::vector<std::size_t> places;
    for (const Domain& d : kDomains) {
        auto it = std::find_if(status.domains.begin(), status.domains.end(),
                               [&](const DomainStatus& s) { return s.domain == d.key; });
        // A missing domain ends the test here, before the iterator is dereferenced below and
        // before `places` is left short for the fixed indexes at the end.
        ASSERT_NE(it, status.domains.end()) << d.key;
        // The module count is the number of rows, not of components: deception must report 6
        // although only two of its modules register anything.
        EXPECT_EQ(*it, (DomainStatus{d.key, d.display, true, d.rows.size()}));
        places.push_back(static_cast<std::size_t>(it - status.domains.begin()));
        // The sources are counted in the backend itself, apart from the count that the status
        // reports, so the two must agree with the table independently. The expected size is cast
        // because count_if returns a signed number.
        EXPECT_EQ(std::count_if(backend->alert_sources().begin(), backend->alert_sources().end(),
                                [&](const AlertSource& s) { return s.domain == d.key; }),
                  static_cast<std::ptrdiff_t>(d.rows.size()));
    }
    // Only the relative order is checked, so other domains may stand between these seven. A domain
    // added to kDomains must go in at its bootstrap position or this fails.
    EXPECT_TRUE(std::ranges::is_sorted(places));
    // The indexes are positions in kDomains, where 2 is hardware and 3 is exfiltration. An entry
    // inserted above them would shift both.
    EXPECT_EQ(places[3], places[2] + 1);  // exfiltration right after hardware
}

// "Info" exists only in the endpoint library; the feed counts only "Critical" and "High".
TEST(HostDomains, EndpointSeverityReachesTheFeedByName) {
    using tessik_endpoint::types::EndpointAlert;
    using tessik_endpoint::types::Severity;
    // Fields not set here keep their defaults, which is why the expected feed entries end in an
    // empty string.
    const auto alert = [](std::string title, std::int64_t timestamp, Severity severity) {
        EndpointAlert a;
        a.component = "usb";
        a.title = std::move(title);
        a.timestamp = timestamp;
        a.severity = severity;
        return a;
    };
    auto guard = std::make_shared<tessik_endpoint::usb_guard::UsbGuard>();
    // The timestamps 10, 20, 5 are neither in insertion order nor in order of severity. Newest
    // first gives Critical, Info, Low, whereas sorting by severity would put Low before Info, so
    // the expected order can only come from the time.
    guard->alert_list.write([&](auto& list) {
        list.push_back(alert("seen", 10, Severity::Info));
        list.push_back(alert("blocked", 20, Severity::Critical));
        list.push_back(alert("new", 5, Severity::Low));
    });
    std::vector<AlertSource> sources{AlertSource{"endpoint", "USB Guard", make_adapter(guard, "endpoint")}};
    // A backend built by hand with this one source keeps the totals exact: the three alerts above
    // are the only ones that can be counted.
    const TessikBackend backend({}, std::move(sources), {}, tessik_core::MemoryMetrics::create(kMemoryBudget), 0);
    const auto reply = get_alerts(backend);
    // The size is asserted first because the lines below index the reply directly.
    ASSERT_EQ(reply.alerts.size(), 3u);
    // The fourth field is the alert's own component, "usb", and not the source's name, "USB
    // Guard"; the domain is the one given to the adapter.
    EXPECT_EQ(reply.alerts[0], (UnifiedAlert{20, "Critical", "endpoint", "usb", "blocked", ""}));
    EXPECT_EQ(reply.alerts[1], (UnifiedAlert{10, "Info", "endpoint", "usb", "seen", ""}));
    EXPECT_EQ(reply.alerts[2].severity, "Low");
    // Info and Low alerts are listed and counted in the total, but they add to neither of the two
    // severity counters, so 3 alerts leave critical at 1 and high at 0.
    EXPECT_EQ(reply.total, 3u);
    EXPECT_EQ(reply.critical, 1u);
    EXPECT_EQ(reply.high, 0u);
}

}  // namespace
