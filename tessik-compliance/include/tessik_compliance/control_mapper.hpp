/*
 * Keeps control mappings in a locked, string-keyed map, next to a report base whose cached value
 * is a compliance status. The mapping's coverage is a plain stored number that nothing here
 * recalculates.
 */
#pragma once
// Maps the controls of one framework onto another's.
#include <cstdint>
#include <string>

#include "tessik_compliance/compliance_report.hpp"

namespace tessik_compliance::control_mapper {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ControlMapping {
    std::string source_framework;
    std::string target_framework;
    std::string target_control;
    double coverage = 0.0;
};

struct MappingReport {
    std::uint64_t mappings = 0;
    std::uint64_t unmapped = 0;
    double coverage = 0.0;
};

struct ControlMapper
    : compliance_report::ComplianceReport<ControlMapper, std::string, types::ComplianceStatus, MappingReport> {
    static constexpr auto components = kit::components({{"ctrl_map_cache", 2_MiB}, {"ctrl_map_audit", 512_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000};
    // Same threshold and `empty` setting as the policy engine's.
    static constexpr kit::compute::PercentBelow compute{.t = 0.5, .empty = 100};

    // A key holds one mapping, so a control with two targets needs two distinct keys.
    kit::Locked<kit::Map<std::string, ControlMapping>> mappings;
    kit::Counters<1> counters{};
};

}  // namespace tessik_compliance::control_mapper
