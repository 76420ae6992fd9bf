/*
 * Keeps control statuses, found gaps and evidence in three separately locked containers on top of
 * the shared report base. Statuses and evidence are looked up by string, while gaps form a list
 * that may hold the same control more than once.
 */
#pragma once
// Finds where the implemented controls fall short of a framework, with the evidence for each.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_compliance/compliance_report.hpp"

namespace tessik_compliance::gap_analyzer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ComplianceGap {
    std::string control;
    std::string framework;
    std::string description;
    // Unset differs from an empty string, so test for presence before reading it.
    std::optional<std::string> remediation;
    std::optional<std::string> owner;
    // A gap whose severity was never set looks the same as one rated Low.
    types::Severity severity = types::Severity::Low;
    std::int64_t found_at = 0;
};

struct ControlEvidence {
    std::string source;
    std::uint64_t items = 0;
    std::uint64_t accepted = 0;
    std::uint64_t rejected = 0;
    std::uint64_t revisions = 0;
    std::int64_t first_seen = 0;
    std::int64_t last_seen = 0;
    double strength = 0.0;
};

// Shares its name with the base template in `compliance_report`, hence the qualified base name
// below.
struct ComplianceReport {
    std::uint64_t controls = 0;
    std::uint64_t gaps = 0;
    double gap_percent = 0.0;
};

struct GapAnalyzer
    : compliance_report::ComplianceReport<GapAnalyzer, std::string, types::Severity, ComplianceReport> {
    static constexpr auto components = kit::components({{"gap_cache", 2_MiB}, {"gap_evidence", 4_MiB}});
    // Turns `compressed` off, which the library's other three report modules leave at its default.
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .compressed = false};
    static constexpr kit::compute::Gap compute{.empty = 100};

    kit::Locked<kit::Map<std::string, std::string>> control_status;
    kit::Locked<std::vector<ComplianceGap>> gaps;
    kit::Locked<kit::Map<std::string, ControlEvidence>> evidence;
    kit::Counters<4> counters{};
};

}  // namespace tessik_compliance::gap_analyzer
