/*
 * Declares the record of one recovery drill and the module that keeps such records in a list, with
 * counts by scenario and by target in separately locked maps. The module's report base works with
 * a TestResult per text key, and a batch is scored by the share of its values that reach 1.0.
 */
#pragma once
// Runs disaster-recovery drills and keeps their results.
#include <cstdint>
#include <optional>
#include <string>

#include "tessik_resilience/resilience_report.hpp"

namespace tessik_resilience::dr_tester {
namespace kit = tessik_core::kit;
using namespace kit::literals;

enum class TestResult : std::uint8_t { Passed, Failed, Partial, Skipped };

using DrReport = types::ReportFigures;

struct DrTestRecord {
    std::string name;
    std::string scenario;
    std::string target;
    std::string operator_name;
    // Text, unlike the TestResult that the module's report base is given.
    std::string outcome;
    std::string notes;
    std::int64_t started_at = 0;  // seconds since the Unix epoch, UTC
    std::int64_t finished_at = 0;
    std::uint64_t rto_secs = 0;
    std::uint64_t rpo_secs = 0;
    std::uint64_t steps = 0;
    std::uint64_t steps_passed = 0;
    std::uint64_t data_lost_bytes = 0;
};

struct DrTester : resilience_report::ResilienceReport<DrTester, TestResult, DrReport> {
    static constexpr auto components = kit::components({{"dr_cache", 2_MiB}, {"dr_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 1'000, .history_limit = 2'048};
    // The share of drills that met their objectives.
    static constexpr kit::compute::FractionAtLeast compute{.t = 1.0};
    // Starting at zero, two results of 1.0 bring the smoothed figure to 0.1 and then 0.19.
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<std::vector<DrTestRecord>> tests;
    resilience_report::CountMap by_scenario;
    resilience_report::CountMap by_target;
    kit::Counters<12> counters{};
    // Starts without a value, which keeps "no drill yet" apart from a time of 0. It sits outside
    // kit::Locked, so threads that share it need their own synchronization.
    std::optional<std::uint64_t> last_drill_at;
};

}  // namespace tessik_resilience::dr_tester
