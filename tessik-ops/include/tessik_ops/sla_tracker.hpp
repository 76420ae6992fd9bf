#pragma once
// Tracks response and resolution times against their service-level targets.
#include <cstdint>
#include <string>

#include <tessik_core/kit/hash.hpp>

namespace tessik_ops::sla_tracker {
namespace kit = tessik_core::kit;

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

}  // namespace tessik_ops::sla_tracker
