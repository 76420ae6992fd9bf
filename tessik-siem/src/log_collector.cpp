#include "tessik_siem/log_collector.hpp"

#include <chrono>

namespace tessik_siem::log_collector {

LogCollector::LogCollector(std::uint64_t capacity)
    : Report({.cache_capacity = 10'000, .batch_size = std::min(capacity, kMaxWindow), .prune_limit = 10'000}),
      capacity(capacity) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    started_at = std::chrono::floor<std::chrono::seconds>(now).count();
}

}  // namespace tessik_siem::log_collector
