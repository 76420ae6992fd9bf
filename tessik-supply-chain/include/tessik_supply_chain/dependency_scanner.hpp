#pragma once
// Finds dependencies in known-vulnerable versions: the built-in table of vulnerable packages.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_supply_chain/supply_window.hpp"

namespace tessik_supply_chain::dependency_scanner {
namespace kit = tessik_core::kit;
using namespace std::chrono_literals;

// One row of the vulnerability table. The level has a scale of its own (2 to 4 here), not `Severity`;
// which release the version names is not settled, so nothing compares against it.
struct VulnRow {
    std::string_view package;
    std::string_view version;
    std::string_view cve;
    std::uint8_t level = 0;
};

inline constexpr std::array<VulnRow, 15> kVulnerabilities{{
    {"log4j-core", "2.17.1", "CVE-2021-44228", 4},
    {"spring-core", "5.3.18", "CVE-2022-22965", 4},
    {"commons-text", "1.10.0", "CVE-2022-42889", 3},
    {"jackson-databind", "2.14.0", "CVE-2022-42003", 3},
    {"lodash", "4.17.21", "CVE-2021-23337", 3},
    {"minimist", "1.2.6", "CVE-2021-44906", 4},
    {"node-fetch", "2.6.7", "CVE-2022-0235", 3},
    {"express", "4.18.2", "CVE-2022-24999", 3},
    {"django", "4.1.7", "CVE-2023-24580", 3},
    {"flask", "2.2.5", "CVE-2023-30861", 2},
    {"requests", "2.31.0", "CVE-2023-32681", 2},
    {"openssl", "3.0.8", "CVE-2023-0286", 4},
    {"golang.org/x/net", "0.7.0", "CVE-2022-41723", 3},
    {"tokio", "1.18.6", "CVE-2023-22466", 2},
    {"hyper", "0.14.24", "CVE-2023-26964", 2},
}};

struct VulnEntry {
    std::string package;
    std::string version;
    std::string cve;
    std::uint8_t level = 0;

    friend bool operator==(const VulnEntry&, const VulnEntry&) = default;
};

struct Dependency {
    std::string name;
    std::string version;
    std::vector<std::string> depended_on_by;
    std::int64_t found_at = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t depth = 0;
};

using ScanWindowSummary = supply_window::Summary;

struct DependencyScanner : supply_window::SupplyWindow<DependencyScanner> {
    static constexpr kit::WindowParams params = supply_window::params(604'800s);
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    DependencyScanner();

    kit::Locked<std::vector<Dependency>> dependencies;
    kit::Locked<std::vector<VulnEntry>> vulnerabilities;
    kit::Counters<2> counters{};
};

}  // namespace tessik_supply_chain::dependency_scanner
