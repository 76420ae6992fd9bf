/*
 * Describes a register of personal data: one map ties a text key to where data sits and why,
 * another to a purpose, and two more keep plain numbers per key. The module type contributes
 * settings and locked containers, and takes its report skeleton and its 0.1/0.9 smoothing from
 * RegulatoryReport.
 */
#pragma once
// Maps where personal data lives, what it is used for and where it flows.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_regulatory/regulatory_report.hpp"

namespace tessik_regulatory::gdpr_mapper {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DataMapping {
    std::string system;
    std::string owner;
    std::string lawful_basis;
    std::vector<std::string> data_categories;
    std::vector<std::string> subject_categories;
    std::vector<std::string> purposes;
    std::vector<std::string> recipients;
    std::vector<std::string> transfers;
    std::uint64_t retention_days = 0;
    std::int64_t reviewed_at = 0;
};

struct ProcessingPurpose {
    std::string description;
    std::vector<std::string> systems;
    std::int64_t recorded_at = 0;
    bool needs_consent = false;
};

// gdpr_monitor has a type of the same name with other fields; the namespace keeps the two apart,
// so qualify it where both headers are included.
struct GdprReport {
    kit::Map<std::string, std::uint64_t> systems_by_basis;
    std::uint64_t mappings = 0;
    double mapped_share = 0.0;
};

struct GdprMapper : regulatory_report::RegulatoryReport<GdprMapper, GdprReport> {
    static constexpr auto components = kit::components({{"gdpr_cache", 2_MiB}, {"gdpr_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .history_limit = 2'048};
    static constexpr kit::compute::Mean compute{};

    // One key holds one mapping. The maps lock separately, so a change here and in
    // `records_by_system` is two steps, and a reader can see the state between them.
    kit::Locked<kit::Map<std::string, DataMapping>> mappings;
    kit::Locked<kit::Map<std::string, ProcessingPurpose>> purposes;
    kit::Locked<kit::Map<std::string, std::uint64_t>> records_by_system;
    kit::Locked<kit::Map<std::string, std::uint64_t>> flows_by_recipient;
    kit::Counters<7> counters{};
};

}  // namespace tessik_regulatory::gdpr_mapper
