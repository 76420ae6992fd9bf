/*
 * Declares the records and guarded state of a report module for exposed details, with each find
 * kept as an `OsintItem`.
 */
#pragma once
// Watches open sources for exposed staff details and credentials.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_soceng/soceng_report.hpp"

namespace tessik_soceng::osint_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct OsintItem {
    std::string source;
    std::string subject;
    std::string excerpt;
    std::int64_t found_at = 0;
    std::uint64_t exposure = 0;
};

struct OsintReport {
    std::uint64_t items = 0;
    std::uint64_t high_exposure = 0;
    std::int64_t generated_at = 0;
};

struct OsintMonitor : soceng_report::SocengReport<OsintMonitor, double, OsintReport> {
    static constexpr auto components = kit::components({{"osint_cache", 4_MiB}, {"osint_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};
    // This module builds on `SocengReport` directly because its threshold is 0.8, not the 0.5 of
    // `HalfShareReport`. With scores 0.6, 0.85 and 0.9, two of three lie above it, about 66.7 per
    // cent.
    static constexpr kit::compute::PercentAbove compute{.t = 0.8};

    kit::Locked<std::vector<OsintItem>> items;
    kit::Counters<2> counters{};
};

}  // namespace tessik_soceng::osint_monitor
