/*
 * Holds service-level targets and standings by string key, together with the measured times of
 * single tickets. The engine gives its Report base its own type, a bool value type and the report
 * structure. Targets, standings and metrics have separate holders, so an update that touches
 * several of them is not atomic as a whole.
 */
#pragma once
// Tracks response and resolution times against their service-level targets.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/hash.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ops/types.hpp"

namespace tessik_ops::sla_tracker {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct SlaTarget {
    std::string priority;
    std::uint32_t respond_within_secs = 0;
    std::uint32_t resolve_within_secs = 0;
};

struct SlaStanding {
    std::uint64_t met = 0;
    std::uint64_t breached = 0;
    double attainment = 0.0;
};

struct SlaMetric {
    std::string ticket;
    std::uint32_t response_secs = 0;
    std::uint32_t resolution_secs = 0;
    bool breached = false;
};

struct SlaTrackerReport {
    kit::Map<std::string, double> attainment_by_priority;
    std::uint64_t breaches = 0;
    std::int64_t generated_at = 0;
};

struct SlaTracker : kit::Report<SlaTracker, types::OpsAlert, std::string, bool, SlaTrackerReport> {
    static constexpr auto components = kit::components({{"sla_cache", 2_MiB}, {"sla_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000, .prune_limit = 20'000};
    // A bool counts as 0 or 1, so the threshold of 0.5 separates false from true.
    static constexpr kit::compute::PercentAbove compute{.t = 0.5, .empty = 100};
    // The two weights add up to 1; changing one means changing the other.
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, SlaTarget>> targets;
    kit::Locked<kit::Map<std::string, SlaStanding>> standings;
    kit::Locked<std::vector<SlaMetric>> sla_metrics;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ops::sla_tracker
