#pragma once
// Keeps a log of the lookups made, up to its entry limit. Held by the backend; it raises no alerts.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

namespace tessik_dns::dns_logging {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DnsLogEntry {
    std::uint64_t timestamp = 0;
    std::uint64_t duration_micros = 0;
    std::string client;
    std::string query;
    std::vector<std::string> answers;
    std::uint16_t record_type = 0;
    std::uint8_t response_code = 0;
    bool blocked = false;
};

struct DnsLogReport {
    std::uint64_t queries = 0;
    std::uint64_t blocked = 0;
    double mean_duration = 0.0;
    std::int64_t generated_at = 0;
};

struct DnsLogger : kit::Report<DnsLogger, kit::NoAlerts, std::string, std::uint64_t, DnsLogReport> {
    static constexpr auto components = kit::components({{"dns_log_cache", 8_MiB}, {"dns_log_audit", 1_MiB}});
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // The capacity sizes the cache and the pruning map and bounds the log.
    explicit DnsLogger(std::uint64_t capacity)
        : DnsLogger::Report(kit::ReportParams{.cache_capacity = capacity, .prune_limit = capacity}),
          entry_limit(capacity) {}

    kit::Locked<std::vector<DnsLogEntry>> entries;
    std::uint64_t entry_limit;
};

}  // namespace tessik_dns::dns_logging
