/*
 * Builds on the shared time report with signed 64-bit cached values, and adds tallies per source
 * and a list of single checks, each behind its own lock. Cache size, pruning and smoothing come
 * from the base.
 */
#pragma once
// Checks timestamps of records and events against the clock and each other.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_time/time_report.hpp"

namespace tessik_time::timestamp_validator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using TimestampReport = types::ReportFigures;

struct SourceStats {
    std::uint64_t checked = 0;
    std::uint64_t future = 0;
    std::uint64_t stale = 0;
    std::uint64_t out_of_order = 0;
    std::int64_t last_timestamp = 0;
    std::int64_t max_skew_ms = 0;
    std::int64_t updated_at = 0;
};

struct TimestampCheck {
    std::string source;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::int64_t checked_at = 0;
    // Milliseconds, while timestamp is in seconds: a gap of 2 s is 2'000 here.
    std::int64_t skew_ms = 0;
    std::uint64_t verdict = 0;
};

struct TimestampValidator : time_report::TimeReport<TimestampValidator, std::int64_t, TimestampReport> {
    static constexpr auto components = kit::components({{"tsval_cache", 2_MiB}, {"tsval_audit", 2_MiB}});
    // With no empty value given, no inputs score 0, not the NTP monitor's 100.
    static constexpr kit::compute::Mean compute{};

    explicit TimestampValidator(std::uint64_t max_skew_ms) : max_skew_ms(max_skew_ms) {}

    kit::Locked<kit::Map<std::string, SourceStats>> sources;
    kit::Locked<std::vector<TimestampCheck>> checks;
    // Unsigned, while recorded skews are signed: in a direct comparison a skew of -1 converts to
    // 2^64 - 1, so take the magnitude first.
    std::uint64_t max_skew_ms;
    kit::Counters<8> counters{};
};

}  // namespace tessik_time::timestamp_validator
