#pragma once
// The CVE records the other vulnerability modules look up, with their scores.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_vuln/types.hpp"

namespace tessik_vuln::cve_database {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct CveRecord {
    std::string id;
    std::string summary;
    std::string vector;
    double cvss = 0.0;
    std::int64_t published = 0;  // seconds since the Unix epoch, UTC
    bool exploited = false;
};

using CveReport = types::ReportFigures;

struct CveDatabase : kit::Report<CveDatabase, types::VulnAlert, std::string, double, CveReport> {
    static constexpr auto components = kit::components({{"cve_cache", 16_MiB}, {"cve_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000};
    // The share of critical scores: 9.0 and above.
    static constexpr kit::compute::PercentAtLeast compute{.t = 9.0};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, CveRecord>> records;
    kit::Counters<1> counters{};
};

}  // namespace tessik_vuln::cve_database
