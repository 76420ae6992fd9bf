/*
 * Declares one event of an investigation and the module that stores lists of events under text
 * keys, with tallies by source and by kind in maps of their own. The lists and tallies are locked
 * separately, so code that adds an event has to update each one.
 */
#pragma once
// Orders the events of an investigation into one timeline.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_forensics/forensics_report.hpp"

namespace tessik_forensics::timeline_builder {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct TimelineEvent {
    std::string id;
    std::string source;
    std::string kind;
    std::string description;
    std::optional<std::string> actor;
    std::optional<std::string> host;
    std::optional<std::string> evidence;
    std::vector<std::string> related;
    std::int64_t timestamp = 0;
    double confidence = 0.0;
};

// Both times start at zero, so an empty report looks like one whose only event is at time zero.
struct TimelineReport {
    kit::Map<std::string, std::uint64_t> events_by_source;
    kit::Map<std::string, std::uint64_t> events_by_kind;
    std::int64_t earliest = 0;
    std::int64_t latest = 0;
};

struct TimelineBuilder : forensics_report::ForensicsReport<TimelineBuilder, std::uint64_t, TimelineReport> {
    static constexpr auto components = kit::components({{"timeline_cache", 16_MiB}, {"timeline_audit", 4_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .batch_size = 512};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    // A vector keeps events in the order they were put in, so ordering by time is up to the code
    // that fills it.
    kit::Locked<kit::Map<std::string, std::vector<TimelineEvent>>> timelines;
    kit::Locked<kit::Map<std::string, std::uint64_t>> events_by_source;
    kit::Locked<kit::Map<std::string, std::uint64_t>> events_by_kind;
    kit::Counters<5> counters{};
};

}  // namespace tessik_forensics::timeline_builder
