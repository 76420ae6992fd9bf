#pragma once
// Flags voice-phishing calls by caller reputation and call patterns.
#include <cstdint>
#include <string>

#include <tessik_core/kit/record_json.hpp>

#include "tessik_phishing/scored_report.hpp"

namespace tessik_phishing::vishing_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct CallerProfile {
    std::string number;
    std::uint64_t calls = 0;
    std::uint64_t reports = 0;
    double risk = 0.0;
};

struct CallPattern {
    std::string script_marker;
    std::uint64_t matches = 0;
    std::int64_t last_seen = 0;
};

struct VishingReport {
    std::uint64_t calls = 0;
    std::uint64_t suspicious = 0;
    std::int64_t generated_at = 0;
};

// The cache demotes profiles to its cold tier as JSON.
TESSIK_RECORD_JSON(CallerProfile, number, calls, reports, risk)

struct VishingDetector : scored_report::ScoredReport<VishingDetector, CallerProfile, VishingReport> {
    static constexpr auto components = kit::components({{"vishing_cache", 2_MiB}, {"vishing_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000};

    kit::Locked<kit::Map<std::string, CallPattern>> patterns;
    kit::Counters<3> counters{};
};

}  // namespace tessik_phishing::vishing_detector
