/*
 * Builds the collector with its window capped at kMaxWindow, while the cache and pruning sizes
 * stay fixed.
 */
#include "tessik_siem/log_collector.hpp"

#include <algorithm>

#include <tessik_core/clock.hpp>

namespace tessik_siem::log_collector {

TESSIK_START_UP LogCollector::LogCollector(std::uint64_t capacity)
    : Report({.cache_capacity = 10'000, .batch_size = std::min(capacity, kMaxWindow), .prune_limit = 10'000}),
      capacity(capacity) {
    // Runs after the base and all members are built.
    started_at = tessik_core::utc_now_secs();
}

}  // namespace tessik_siem::log_collector
