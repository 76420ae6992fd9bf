/*
 * Holds running totals, per-source and per-rule counts and a per-minute series on top of the kit's
 * small engine. Nothing here derives the totals from the maps, so whoever updates one must keep
 * the other in step.
 */
#pragma once
// The figures the SIEM's own dashboard would show.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::dashboard_data {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DashboardData : kit::SmallEngine<DashboardData, kit::NoAlerts, std::string, std::uint64_t> {
    static constexpr auto components = kit::components({{"dashboard_data", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<kit::Map<std::string, std::uint64_t>> events_by_source;
    kit::Locked<kit::Map<std::string, std::uint64_t>> alerts_by_rule;
    kit::Locked<std::vector<std::uint64_t>> events_per_minute;
    std::uint64_t series_limit = 10'000;
    // These counters are plain integers outside the locks above, so holding a map's lock does not
    // cover them.
    std::uint64_t total_events = 0;
    std::uint64_t total_alerts = 0;
    std::uint64_t open_alerts = 0;
    std::uint64_t sources = 0;
    std::uint64_t rules = 0;
    std::uint64_t updated_at = 0;
};

}  // namespace tessik_siem::dashboard_data
