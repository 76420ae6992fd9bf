#pragma once
// Follows the time servers the machine synchronises with: their offsets, delays and strata.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_time/time_report.hpp"

namespace tessik_time::ntp_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using NtpReport = types::ReportFigures;

struct ServerRecord {
    std::string address;
    std::string reference_id;
    std::string pool;
    std::uint64_t stratum = 0;
    std::uint64_t polls = 0;
    std::uint64_t failures = 0;
    std::int64_t last_offset_us = 0;
    std::int64_t last_seen = 0;  // seconds since the Unix epoch, UTC
};

struct OffsetHistory {
    std::vector<std::int64_t> offsets_us;
    std::uint64_t samples = 0;
    std::int64_t min_us = 0;
    std::int64_t max_us = 0;
    std::int64_t updated_at = 0;
};

struct NtpMonitor : time_report::TimeReport<NtpMonitor, double, NtpReport> {
    static constexpr auto components = kit::components({{"ntp_cache", 2_MiB}, {"ntp_audit", 2_MiB}});
    // With nothing measured, the servers are taken as fully agreeing.
    static constexpr kit::compute::Mean compute{.empty = 100};

    kit::Locked<kit::Map<std::string, ServerRecord>> servers;
    kit::Locked<kit::Map<std::string, OffsetHistory>> offsets;
    kit::Counters<11> counters{};
};

}  // namespace tessik_time::ntp_monitor
