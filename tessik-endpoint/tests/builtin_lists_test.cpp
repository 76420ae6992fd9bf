// The endpoint library's built-in lists and fixed limits, as the modules hold them after `new`,
// compared whole with the fixture; and how the ransomware lists fold into their sets.
#include "tessik_endpoint/app_control.hpp"
#include "tessik_endpoint/clipboard_monitor.hpp"
#include "tessik_endpoint/file_integrity.hpp"
#include "tessik_endpoint/kernel_monitor.hpp"
#include "tessik_endpoint/login_monitor.hpp"
#include "tessik_endpoint/privilege_monitor.hpp"
#include "tessik_endpoint/process_monitor.hpp"
#include "tessik_endpoint/ransomware_detect.hpp"
#include "tessik_endpoint/registry_monitor.hpp"
#include "tessik_endpoint/screen_lock.hpp"
#include "tessik_endpoint/usb_guard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_testing/golden.hpp>

namespace {

namespace ep = tessik_endpoint;
// Builds the modules with their defaults, turns their lists and limits into rows of one table, and
// leaves the judging to a single comparison with the fixture. A changed default or list entry
// therefore shows up as a differing row, and the fixture has to change with it.
TEST(EndpointTables, ListsAndLimitsAsBuilt) {
    const ep::ransomware_detect::RansomwareDetector ransomware;
    const ep::process_monitor::ProcessMonitor processes;
    const ep::privilege_monitor::PrivilegeMonitor privileges;
    // The mode does not reach the table, as only app_limit is read from this object.
    const ep::app_control::AppControl apps(false);
    const ep::login_monitor::LoginMonitor login;
    // The 300 appears in the Screen Lock row as idle_timeout_secs, so the fixture depends on this
    // argument.
    const ep::screen_lock::ScreenLockMonitor lock(300);
    const ep::file_integrity::FileIntegrityMonitor files;
    const ep::registry_monitor::RegistryMonitor registry;
    const ep::kernel_monitor::KernelMonitor kernel;
    const ep::usb_guard::UsbGuard usb;
    const ep::clipboard_monitor::ClipboardMonitor clipboard;

    using golden::row;
    golden::Tables t;
    // Covers levels 0 to 4 by casting the number; a severity added above 4 gets no row until this
    // bound grows.
    for (std::uint8_t level = 0; level < 5; ++level) {
        t.add("severity", row(level, severity_name(static_cast<ep::types::Severity>(level))));
    }
    // The declared rows and the set built from them both go in, so the fixture shows what folding
    // changed. The set is sorted first, which keeps the rows independent of its iteration order.
    t.add_all("ransomware extension rows", ep::ransomware_detect::kExtensions);
    t.add_sorted("ransomware extension set, sorted", ransomware.extensions);
    t.add_all("ransomware tool rows", ep::ransomware_detect::kTools);
    t.add_sorted("ransomware tool set, sorted", ransomware.tools);
    // Added as they stand, so order and repeats count in the comparison.
    t.add_all("ransom notes", ransomware.ransom_notes);
    t.add_all("suspicious process names", processes.suspicious_names.copy());
    t.add_all("ignore patterns", files.ignore_patterns.copy());
    t.add_all("watched system files", registry.watched_files.copy());
    // A std::uint8_t is normally a character type, so widening it to unsigned keeps the code a
    // number and not a character.
    t.add_all("usb codes", usb.device_codes.copy(), [](std::uint8_t c) { return row(unsigned{c}); });

    // One copy supplies all the values of the Screen Lock row, so they belong to the same moment.
    // The since member is left out of the row because it holds the time of construction and would
    // differ from run to run.
    const auto lock_state = lock.lock_state.copy();
    t.add("limits", row("Ransomware Detector", "defaults", ransomware.rename_burst, ransomware.delete_burst,
                        ransomware.write_burst, ransomware.entropy_threshold, ransomware.window_secs,
                        ransomware.cooldown_secs))
        .add("limits", row("Ransomware Detector", "limit", ransomware.tracked_limit))
        .add("limits", row("Process Monitor", "limit", processes.process_limit))
        .add("limits", row("Process Monitor", "32-bit values", processes.scans, processes.scan_interval_secs))
        .add("limits", row("Process Monitor", "cpu threshold", processes.cpu_threshold))
        .add("limits", row("Privilege Monitor", "limits", privileges.cache_limit, privileges.escalation_limit))
        .add("limits", row("App Control", "limit", apps.app_limit))
        .add("limits", row("Login Monitor", "failure window", login.failure_window_secs))
        .add("limits", row("Login Monitor", "failure limit", login.failure_limit))
        .add("limits", row("Screen Lock", "state", unsigned{lock_state.state}, lock_state.idle_timeout_secs,
                           lock_state.idle_secs, lock_state.locks, lock_state.unlocks, lock_state.locked))
        .add("limits", row("File Integrity", "limit", files.file_limit))
        .add("limits", row("Registry Monitor", "limits", registry.baseline_limit, registry.change_limit))
        .add("limits", row("Kernel Monitor", "limit", kernel.module_limit))
        .add("limits", row("Kernel Monitor", "flag", kernel.require_signature))
        .add("limits", row("USB Guard", "limit", usb.device_limit))
        .add("limits", row("Clipboard Monitor", "queue limit", clipboard.event_limit));
    // Runs after the last row is added, since the whole table is compared at once.
    golden::expect_fixture(t, "endpoint_tables.txt");
}

// The fixture holds the rows; what the sets make of them is worth saying in words.
TEST(RansomwareLists, RowsFoldIntoLowerCaseSetsAndNotesKeepRepeats) {
    const ep::ransomware_detect::RansomwareDetector detector;
    EXPECT_EQ(detector.extensions.size(), 126u);  // ".krab" twice, ".RYK" and ".CONTI" folded
    // Lookup takes the text as it is and does not fold case, so code that asks the set must
    // lower-case an extension first.
    for (std::string_view upper : {".RYK", ".CONTI"}) EXPECT_FALSE(detector.extensions.contains(upper)) << upper;
    EXPECT_EQ(detector.tools.size(), 34u);
    const auto& notes = detector.ransom_notes;
    // Putting the notes into a std::set drops the repeats, so 45 is the number of distinct notes
    // and not the length of the list.
    EXPECT_EQ(std::set<std::string>(notes.begin(), notes.end()).size(), 45u);
}

// Construction loads the built-in lists only; the tables for what a monitor observes must hold
// nothing until something is recorded.
TEST(MonitorLists, TablesBesideTheListsStartEmpty) {
    const ep::process_monitor::ProcessMonitor processes;
    const ep::file_integrity::FileIntegrityMonitor files;
    const ep::registry_monitor::RegistryMonitor registry;
    const ep::clipboard_monitor::ClipboardMonitor clipboard;
    EXPECT_TRUE(processes.processes.copy().empty());
    EXPECT_TRUE(files.watched_paths.copy().empty());
    EXPECT_TRUE(registry.changes.copy().empty());
    EXPECT_TRUE(clipboard.events.copy().empty());
}

}  // namespace
