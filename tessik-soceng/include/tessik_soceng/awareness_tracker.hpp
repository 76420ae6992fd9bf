/*
 * Declares the state and settings of a report module that keeps training records, totals and risk
 * scores. `AwarenessTracker` names itself as the first argument of `SocengReport`, so the shared
 * skeleton is built around this type and brings the smoothing weights with it. What the struct
 * adds is its own limits, its scoring rule and its maps.
 */
#pragma once
// Follows staff security-awareness training and its results.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_soceng/soceng_report.hpp"

namespace tessik_soceng::awareness_tracker {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct TrainingRecord {
    std::string course;
    std::string status;
    std::int64_t assigned_at = 0;
    std::int64_t completed_at = 0;
    std::uint64_t score = 0;
    std::uint64_t attempts = 0;
    std::uint64_t duration_minutes = 0;
    std::uint64_t passed = 0;
};

// One person's totals across courses.
struct AwarenessTotals {
    std::uint64_t assigned = 0;
    std::uint64_t completed = 0;
    std::uint64_t passed = 0;
    std::uint64_t failed = 0;
    std::uint64_t overdue = 0;
    std::uint64_t simulations_clicked = 0;
    std::uint64_t simulations_reported = 0;
};

struct AwarenessReport {
    std::uint64_t people = 0;
    std::uint64_t trained = 0;
    double completion = 0.0;
    std::int64_t generated_at = 0;
};

struct AwarenessTracker : soceng_report::SocengReport<AwarenessTracker, bool, AwarenessReport> {
    static constexpr auto components = kit::components({{"awareness_cache", 2_MiB}, {"awareness_audit", 1_MiB}});
    // Limits not named here keep the defaults of `ReportParams`. Named initialisers must stay in
    // the order in which that type declares its members, or the line does not compile.
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    // The share of scores that pass; with nobody trained yet there is nothing to fail.
    static constexpr kit::compute::PercentAtLeast compute{.t = 70.0, .empty = 100.0};

    // Each map sits in its own lock, so changing a person's records and then their totals is two
    // steps, and a reader may see the first without the second.
    kit::Locked<kit::Map<std::string, std::vector<TrainingRecord>>> training;  // person -> records
    kit::Locked<kit::Map<std::string, AwarenessTotals>> totals;
    kit::Locked<kit::Map<std::string, std::uint64_t>> risk_scores;
    kit::Counters<3> counters{};
};

}  // namespace tessik_soceng::awareness_tracker
