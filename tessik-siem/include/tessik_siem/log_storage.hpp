#pragma once
// Stores log events for their retention period.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::log_storage {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using StorageReport = types::ReportFigures;

struct LogStorage : kit::Report<LogStorage, kit::NoAlerts, std::string, std::uint64_t, StorageReport> {
    static constexpr auto components =
        kit::components({{"log_storage_cache", 32_MiB}, {"log_storage_audit", 1_MiB}});
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // The capacity sizes the cache and the pruning map; the retention is the pruning map's maximum
    // age (0 is an age of 0 s, not none).
    LogStorage(std::uint64_t capacity, std::uint64_t retention_secs)
        : Report({.cache_capacity = capacity,
                  .prune_limit = capacity,
                  .max_age = kit::max_age_from_seconds(retention_secs)}),
          capacity(capacity),
          retention_secs(retention_secs) {}

    kit::Locked<std::vector<types::LogEvent>> events;
    std::uint64_t capacity;
    std::uint64_t retention_secs;
    kit::Counters<2> counters{};
};

}  // namespace tessik_siem::log_storage
