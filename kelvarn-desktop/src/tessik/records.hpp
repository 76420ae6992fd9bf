#pragma once
// The backend's records and the dashboard replies, with their JSON forms (keys in field order).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/json.hpp"

namespace app_lib::tessik {

struct DomainStatus {
    std::string domain;
    std::string display_name;
    bool enabled = true;
    std::uint64_t module_count = 0;
    friend bool operator==(const DomainStatus&, const DomainStatus&) = default;
};

struct UnifiedAlert {
    std::int64_t timestamp = 0;
    std::string severity;
    std::string domain;
    std::string component;
    std::string title;
    std::string details;
    friend bool operator==(const UnifiedAlert&, const UnifiedAlert&) = default;
};

struct AlertSource {
    std::string domain;
    std::string name;
    std::function<std::vector<UnifiedAlert>()> fetch;  // owns the module's only handle
};

// A module kept alive for the backend's lifetime and never asked for anything.
using HeldModule = std::shared_ptr<const void>;

struct StatusResponse {
    std::vector<DomainStatus> domains;
    std::uint64_t enabled_domains = 0;
    std::uint64_t total_modules = 0;
    std::int64_t uptime_secs = 0;
};

struct AlertResponse {
    std::vector<UnifiedAlert> alerts;
    std::uint64_t total = 0;
    std::uint64_t critical = 0;
    std::uint64_t high = 0;
};

struct MetricsResponse {
    std::uint64_t total_budget = 0;
    std::uint64_t total_used = 0;
    double utilization_percent = 0.0;
    std::uint64_t process_rss = 0;
    std::uint64_t process_vms = 0;
};

void to_json(json::Json& j, const DomainStatus& v);
void to_json(json::Json& j, const UnifiedAlert& v);
void to_json(json::Json& j, const StatusResponse& v);
void to_json(json::Json& j, const AlertResponse& v);
void to_json(json::Json& j, const MetricsResponse& v);

}  // namespace app_lib::tessik
