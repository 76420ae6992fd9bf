#pragma once
// The tamper-evident trail of who did what, kept for 90 days.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::audit_trail {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct AuditEntry {
    std::string actor;
    std::string action;
    std::string target;
    std::optional<std::string> detail;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t sequence = 0;
    std::uint64_t chain_hash = 0;
};

using AuditReport = types::ReportFigures;

struct AuditTrail : kit::Report<AuditTrail, kit::NoAlerts, std::string, std::uint64_t, AuditReport> {
    static constexpr auto components =
        kit::components({{"audit_trail_cache", 16_MiB}, {"audit_trail_compressed", 4_MiB}});
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // The capacity sizes the cache and the pruning map.
    explicit AuditTrail(std::uint64_t capacity)
        : Report({.cache_capacity = capacity, .prune_limit = capacity, .max_age = 7'776'000s}), capacity(capacity) {}

    kit::Locked<std::vector<AuditEntry>> entries;
    std::uint64_t capacity;
    std::uint64_t chain_version = 1;
    kit::Counters<2> counters{};
};

}  // namespace tessik_siem::audit_trail
