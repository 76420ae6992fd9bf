// The endpoint library's built-in lists, as typed in.
#include "tessik_endpoint/file_integrity.hpp"
#include "tessik_endpoint/process_monitor.hpp"
#include "tessik_endpoint/ransomware_lists.hpp"
#include "tessik_endpoint/registry_monitor.hpp"
#include "tessik_endpoint/usb_guard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

namespace ep = tessik_endpoint;

TEST(EndpointLists, RansomwareExtensions) {
    const auto& rows = ep::ransomware_detect::kExtensions;
    ASSERT_EQ(rows.size(), 129u);
    EXPECT_EQ(rows.front(), ".encrypted");
    EXPECT_EQ(rows.back(), ".zeppelin");
    // The rows that repeat: one verbatim, two only by case.
    EXPECT_EQ(std::ranges::count(rows, ".krab"), 2);
    for (std::string_view upper : {".RYK", ".CONTI"}) EXPECT_EQ(std::ranges::count(rows, upper), 1) << upper;
    EXPECT_EQ(std::set<std::string_view>(rows.begin(), rows.end()).size(), 128u);
    EXPECT_TRUE(std::ranges::all_of(rows, [](std::string_view r) { return r.starts_with('.'); }));
}

TEST(EndpointLists, RansomwareToolsAreDistinctAndLowerCase) {
    const auto& rows = ep::ransomware_detect::kTools;
    ASSERT_EQ(rows.size(), 34u);
    EXPECT_EQ(rows.front(), "vssadmin");
    EXPECT_EQ(rows[4], "cipher.exe");
    EXPECT_EQ(rows.back(), "shadowcopy delete");
    EXPECT_EQ(std::set<std::string_view>(rows.begin(), rows.end()).size(), 34u);
    EXPECT_TRUE(std::ranges::none_of(rows, [](std::string_view r) {
        return std::ranges::any_of(r, [](char c) { return c >= 'A' && c <= 'Z'; });
    }));
}

TEST(EndpointLists, RansomNotesKeepRepeatsAndCase) {
    const auto& rows = ep::ransomware_detect::kRansomNotes;
    ASSERT_EQ(rows.size(), 47u);
    EXPECT_EQ(rows.front(), "README_DECRYPT.txt");
    EXPECT_EQ(rows.back(), "RANSOM.txt");
    // Entries counted from 1.
    EXPECT_EQ(rows[2 - 1], "HOW_TO_DECRYPT.txt");
    EXPECT_EQ(rows[32 - 1], rows[2 - 1]);
    EXPECT_EQ(rows[15 - 1], "DECRYPT-FILES.txt");
    EXPECT_EQ(rows[29 - 1], rows[15 - 1]);
    EXPECT_EQ(rows[23 - 1], "LockBit-note.hta");
    EXPECT_EQ(std::set<std::string_view>(rows.begin(), rows.end()).size(), 45u);
}

TEST(EndpointLists, MonitorLists) {
    const auto& names = ep::process_monitor::kSuspiciousNames;
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names.front(), "mimikatz");
    EXPECT_EQ(names.back(), "rubeus");
    EXPECT_EQ(names[3], "nc.exe");

    EXPECT_EQ(ep::file_integrity::kIgnorePatterns, (std::array<std::string_view, 3>{"*.log", "*.tmp", "*.swp"}));

    const auto& files = ep::registry_monitor::kWatchedFiles;
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files.front(), "/etc/passwd");
    EXPECT_EQ(files.back(), "/etc/hosts");

    EXPECT_EQ(ep::usb_guard::kDeviceCodes, (std::array<std::uint8_t, 2>{0, 6}));
}

}  // namespace
