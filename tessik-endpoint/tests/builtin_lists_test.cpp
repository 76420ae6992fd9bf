// The endpoint library's built-in lists, as typed in and as the modules load them.
#include "tessik_endpoint/clipboard_monitor.hpp"
#include "tessik_endpoint/file_integrity.hpp"
#include "tessik_endpoint/process_monitor.hpp"
#include "tessik_endpoint/ransomware_detect.hpp"
#include "tessik_endpoint/registry_monitor.hpp"
#include "tessik_endpoint/usb_guard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace ep = tessik_endpoint;
using Texts = std::vector<std::string>;

bool has_upper(std::string_view s) {
    return std::ranges::any_of(s, [](char c) { return c >= 'A' && c <= 'Z'; });
}

template <typename Rows>
Texts texts(const Rows& rows) {
    return Texts(rows.begin(), rows.end());
}

TEST(RansomwareLists, ExtensionsFoldIntoOneLowerCaseSet) {
    const auto& rows = ep::ransomware_detect::kExtensions;
    ASSERT_EQ(rows.size(), 129u);
    EXPECT_EQ(rows.front(), ".encrypted");
    EXPECT_EQ(rows.back(), ".zeppelin");
    EXPECT_EQ(std::ranges::count(rows, ".krab"), 2);

    const ep::ransomware_detect::RansomwareDetector detector;
    const auto& set = detector.extensions;
    EXPECT_EQ(set.size(), 126u);
    EXPECT_TRUE(std::ranges::none_of(set, has_upper));
    // The two upper-case rows land on their lower-case twins.
    for (std::string_view folded : {".ryk", ".conti", ".krab", ".encrypted", ".zeppelin"}) EXPECT_TRUE(set.contains(folded)) << folded;
    for (std::string_view upper : {".RYK", ".CONTI"}) EXPECT_FALSE(set.contains(upper)) << upper;
}

TEST(RansomwareLists, ToolsAreDistinctAndLowerCase) {
    const auto& rows = ep::ransomware_detect::kTools;
    ASSERT_EQ(rows.size(), 34u);
    EXPECT_EQ(rows.front(), "vssadmin");
    EXPECT_EQ(rows.back(), "shadowcopy delete");

    const ep::ransomware_detect::RansomwareDetector detector;
    EXPECT_EQ(detector.tools.size(), 34u);
    EXPECT_TRUE(std::ranges::none_of(detector.tools, has_upper));
    for (std::string_view row : {"delete shadows", "shadowcopy delete", "cipher.exe", "play", "stop"}) {
        EXPECT_TRUE(detector.tools.contains(row)) << row;
    }
}

TEST(RansomwareLists, NotesKeepOrderRepeatsAndCase) {
    const auto& rows = ep::ransomware_detect::kRansomNotes;
    ASSERT_EQ(rows.size(), 47u);
    EXPECT_EQ(rows.front(), "README_DECRYPT.txt");
    EXPECT_EQ(rows.back(), "RANSOM.txt");

    const Texts notes = ep::ransomware_detect::RansomwareDetector{}.ransom_notes;
    EXPECT_EQ(notes, texts(rows));
    // Entries counted from 1.
    const auto entry = [&](std::size_t n) { return notes.at(n - 1); };
    EXPECT_EQ(entry(2), "HOW_TO_DECRYPT.txt");
    EXPECT_EQ(entry(32), entry(2));
    EXPECT_EQ(entry(15), "DECRYPT-FILES.txt");
    EXPECT_EQ(entry(29), entry(15));
    EXPECT_EQ(entry(23), "LockBit-note.hta");
    EXPECT_EQ(std::set<std::string>(notes.begin(), notes.end()).size(), 45u);
}

TEST(MonitorLists, LoadedAsListedBesideEmptyTables) {
    const ep::process_monitor::ProcessMonitor processes;
    const Texts names = processes.suspicious_names.copy();
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.front(), "mimikatz");
    EXPECT_EQ(names.back(), "rubeus");
    EXPECT_EQ(names[3], "nc.exe");
    EXPECT_TRUE(processes.processes.copy().empty());

    const ep::file_integrity::FileIntegrityMonitor files;
    EXPECT_EQ(files.ignore_patterns.copy(), (Texts{"*.log", "*.tmp", "*.swp"}));
    EXPECT_TRUE(files.watched_paths.copy().empty());

    const ep::registry_monitor::RegistryMonitor registry;
    const Texts watched = registry.watched_files.copy();
    ASSERT_EQ(watched.size(), 5u);
    EXPECT_EQ(watched.front(), "/etc/passwd");
    EXPECT_EQ(watched.back(), "/etc/hosts");
    EXPECT_TRUE(registry.changes.copy().empty());

    const ep::usb_guard::UsbGuard usb;
    EXPECT_EQ(usb.device_codes.copy(), (std::vector<std::uint8_t>{0, 6}));

    const ep::clipboard_monitor::ClipboardMonitor clipboard;
    EXPECT_TRUE(clipboard.events.copy().empty());
    EXPECT_EQ(clipboard.event_limit, 1'000u);
}

}  // namespace
