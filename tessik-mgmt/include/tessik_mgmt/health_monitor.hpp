/*
 * Holds the state of each service and the dependencies between services in two separately locked
 * maps, on top of the shared management report base, whose score and stream both read 100 until
 * something is measured.
 */
#pragma once
// Follows the health of the suite's own services.
#include <cstdint>
#include <string>

#include <tessik_core/kit/record_json.hpp>

#include "tessik_mgmt/mgmt_report.hpp"

namespace tessik_mgmt::health_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct HealthCheck {
    std::string service;
    // Starts true, so a check built from a service name alone reads as healthy.
    bool healthy = true;
    std::uint32_t latency_ms = 0;
    std::int64_t checked_at = 0;

    friend bool operator==(const HealthCheck&, const HealthCheck&) = default;
};

// Cold-tier JSON, in member order.
TESSIK_RECORD_JSON(HealthCheck, service, healthy, latency_ms, checked_at)

struct ServiceHealth {
    std::string status;
    // Starts at 0, unlike the monitor's own score, which is 100 before the first measurement.
    double score = 0.0;
    std::uint64_t failures = 0;
    std::int64_t since = 0;
};

struct Dependency {
    std::string service;
    std::string depends_on;
    std::uint32_t timeout_ms = 0;
    bool required = true;
};

struct HealthReport {
    std::uint64_t services = 0;
    std::uint64_t unhealthy = 0;
    double score = 0.0;
};

struct HealthMonitor : mgmt_report::MgmtReport<HealthMonitor, std::string, HealthCheck, HealthReport> {
    static constexpr auto components = kit::components({{"health_cache", 4_MiB}, {"health_history", 4_MiB}});
    // The stream starts at full health.
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .history_limit = 2'048, .initial = 100.0};
    // Plain mean of the inputs, with 100 standing in for an empty list: {1.0, 2.0} gives 1.5.
    static constexpr auto compute = mgmt_report::mean_or_full;
    kit::Locked<kit::Map<std::string, ServiceHealth>> services;
    kit::Locked<kit::Map<std::string, Dependency>> dependencies;
    kit::Counters<7> counters{};
};

}  // namespace tessik_mgmt::health_monitor
