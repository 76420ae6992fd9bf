#pragma once
// Follows the health of the suite's own services.
#include <cstdint>
#include <string>

namespace tessik_mgmt::health_monitor {

struct HealthCheck {
    std::string service;
    bool healthy = true;
    std::uint32_t latency_ms = 0;
    std::int64_t checked_at = 0;
};

struct ServiceHealth {
    std::string status;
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

}  // namespace tessik_mgmt::health_monitor
