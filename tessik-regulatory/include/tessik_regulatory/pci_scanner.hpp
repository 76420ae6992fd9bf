/*
 * Carries a fixed table of weighted requirements and a module that tracks a standing for each of
 * them. The constructor copies the weights from the table into `requirement_map`, so the module
 * starts with twelve entries and no scanned systems. Titles are found only in the table, and the
 * id links the two.
 */
#pragma once
// Scores systems against the twelve principal PCI DSS requirements.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tessik_regulatory/regulatory_report.hpp"

namespace tessik_regulatory::pci_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// The views do not own their text; the table's rows point at string literals, which live as long
// as the program.
struct PciRequirement {
    std::string_view id;
    std::string_view title;
    double weight;
};

// The weights add up to 13.0, so a requirement of weight 1.5 carries about 11.5 percent of the
// total and one of 0.8 about 6.2 percent. The tests check the sum and the ids, so a changed row
// must be matched there.
inline constexpr std::array<PciRequirement, 12> requirements{{
    {"1", "Install and maintain network security controls", 1.0},
    {"2", "Apply secure configurations to all system components", 1.0},
    {"3", "Protect stored account data", 1.5},
    {"4", "Protect cardholder data with strong cryptography during transmission", 1.5},
    {"5", "Protect all systems and networks from malicious software", 1.0},
    {"6", "Develop and maintain secure systems and software", 1.2},
    {"7", "Restrict access to system components and cardholder data by business need-to-know", 1.0},
    {"8", "Identify users and authenticate access to system components", 1.2},
    {"9", "Restrict physical access to cardholder data", 0.8},
    {"10", "Log and monitor all access to system components and cardholder data", 1.0},
    {"11", "Test security of systems and networks regularly", 1.0},
    {"12", "Support information security with organizational policies and programs", 0.8},
}};

// A requirement's standing; only the weight is known at start.
struct RequirementEntry {
    double passed = 0.0;
    double failed = 0.0;
    double weight = 0.0;
    double score = 0.0;
};

struct ScannedSystem {
    std::string name;
    std::string zone;
    std::string owner;
    std::int64_t scanned_at = 0;
    double score = 0.0;
};

struct PciReport {
    kit::Map<std::string, double> score_by_requirement;
    std::vector<std::string> failing_systems;
    double overall = 0.0;
};

struct PciScanner : regulatory_report::RegulatoryReport<PciScanner, PciReport> {
    static constexpr auto components = kit::components({{"pci_cache", 2_MiB}, {"pci_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000, .prune_limit = 20'000};
    // With no input to score, the figure is 100 and not 0.
    static constexpr kit::compute::PercentAbove compute{.t = 0.5, .empty = 100};

    PciScanner();

    kit::Locked<kit::Map<std::string, ScannedSystem>> systems;
    // Keys are the ids as plain text, such as "3", with no leading zero.
    kit::Locked<kit::Map<std::string, RequirementEntry>> requirement_map;
    kit::Counters<2> counters{};
};

}  // namespace tessik_regulatory::pci_scanner
