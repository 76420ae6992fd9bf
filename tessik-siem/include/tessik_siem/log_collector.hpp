#pragma once
// Gathers log events from their sources, noting when it started.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::log_collector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SourceHealth {
    std::int64_t first_event = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_event = 0;
    std::uint64_t events = 0;
    std::uint64_t bytes = 0;
    std::uint64_t dropped = 0;
    std::uint64_t malformed = 0;
    std::uint64_t reconnects = 0;
    std::uint64_t lag_secs = 0;
};

using CollectorReport = types::ReportFigures;

using Tallies = kit::Locked<kit::Map<std::string, std::uint64_t>>;

struct LogCollector : kit::Report<LogCollector, kit::NoAlerts, std::string, std::uint64_t, CollectorReport> {
    static constexpr auto components =
        kit::components({{"log_collector_cache", 16_MiB}, {"log_collector_audit", 4_MiB}});
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};
    static constexpr std::uint64_t kMaxWindow = 8'192;

    // The capacity sizes the stream's window only, up to 8192; 0 leaves a window of 0.
    explicit LogCollector(std::uint64_t capacity);

    kit::Locked<std::vector<types::LogSource>> sources;
    kit::Locked<std::vector<types::LogEvent>> events;
    Tallies events_by_source;
    Tallies bytes_by_source;
    kit::Locked<kit::Map<std::string, SourceHealth>> health;
    Tallies events_by_level;
    Tallies events_by_host;
    Tallies errors_by_source;
    std::uint64_t capacity;
    std::uint64_t events_total = 0;
    std::uint64_t bytes_total = 0;
    std::uint64_t dropped_total = 0;
    std::uint64_t malformed_total = 0;
    std::uint64_t batches_total = 0;
    std::int64_t started_at = 0;  // whole seconds since the Unix epoch, UTC
    bool paused = false;
};

}  // namespace tessik_siem::log_collector
