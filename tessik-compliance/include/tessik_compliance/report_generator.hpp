#pragma once
// Produces compliance reports and keeps a summary of those it produced.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/record_json.hpp>

#include "tessik_compliance/compliance_report.hpp"

namespace tessik_compliance::report_generator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// A produced report, by the numbers.
struct ComplianceReport {
    std::uint64_t id = 0;
    std::int64_t generated_at = 0;
    std::uint64_t controls = 0;
    std::uint64_t findings = 0;
    double score = 0.0;

    friend bool operator==(const ComplianceReport&, const ComplianceReport&) = default;
};
// The cache's cold tier keeps reports as JSON, in member order.
TESSIK_RECORD_JSON(ComplianceReport, id, generated_at, controls, findings, score)

struct ReportRun {
    std::uint64_t report_id = 0;
    std::int64_t started_at = 0;
    std::int64_t finished_at = 0;
    std::uint64_t sections = 0;
    double duration_secs = 0.0;
};

struct GeneratorSummary {
    std::uint64_t reports = 0;
    double mean_score = 0.0;
};

struct ReportGenerator
    : compliance_report::ComplianceReport<ReportGenerator, std::uint64_t, ComplianceReport, GeneratorSummary> {
    static constexpr auto components = kit::components({{"rpt_gen_cache", 4_MiB}, {"rpt_gen_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000};
    static constexpr kit::compute::Mean compute{};

    kit::Locked<std::vector<ReportRun>> runs;
    kit::Counters<1> counters{};
};

}  // namespace tessik_compliance::report_generator
