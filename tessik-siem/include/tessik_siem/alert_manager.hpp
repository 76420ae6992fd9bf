#pragma once
// Keeps the SIEM's alerts, their states and how often each fired.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::alert_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct AlertState {
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;
    std::uint64_t occurrences = 0;
    std::uint64_t acknowledged = 0;
};

using AlertManagerReport = types::ReportFigures;

struct AlertManager
    : kit::Report<AlertManager, kit::NoAlerts, std::string, std::uint8_t, AlertManagerReport> {
    static constexpr auto components =
        kit::components({{"alertmgr_cache", 4_MiB}, {"alertmgr_audit", 2_MiB}});
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // The capacity sizes the cache and the pruning map.
    explicit AlertManager(std::uint64_t capacity)
        : Report({.cache_capacity = capacity, .prune_limit = capacity}), capacity(capacity) {}

    kit::Locked<std::vector<types::SiemAlert>> managed;  // never reaches the dashboard
    kit::Locked<kit::Map<std::string, AlertState>> states;
    kit::Locked<kit::Map<std::string, std::uint64_t>> fired;
    std::uint64_t capacity;
    kit::Counters<3> counters{};
};

}  // namespace tessik_siem::alert_manager
