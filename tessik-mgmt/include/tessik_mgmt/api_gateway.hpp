/*
 * Keeps the known clients, their rate windows and a list of requests, each under its own lock. The
 * management report engine beneath it works on plain text records, not on ApiRequest, and
 * summarises into ApiGatewayReport.
 */
#pragma once
// Guards the management API: who calls it, how often and with what.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_mgmt/mgmt_report.hpp"

namespace tessik_mgmt::api_gateway {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ApiRequest {
    std::string client;
    std::string method;
    std::string path;
    std::uint16_t status = 0;
    // Holds up to 4,294,967,295 ms, about 49.7 days; a longer duration would wrap round when
    // narrowed to 32 bits.
    std::uint32_t duration_ms = 0;
    std::int64_t received_at = 0;
};

struct ApiClient {
    std::string name;
    std::string key_id;
    std::string role;
    std::uint64_t requests = 0;
    std::int64_t last_seen = 0;
};

// The two counts belong to the period that begins at window_start, so opening a new window has to
// reset all three together, or old requests count against the new period.
struct RateWindow {
    std::uint64_t requests = 0;
    std::uint64_t rejected = 0;
    std::int64_t window_start = 0;
};

struct ApiGatewayReport {
    std::uint64_t requests = 0;
    double error_rate = 0.0;
    std::int64_t generated_at = 0;
};

struct ApiGateway : mgmt_report::MgmtReport<ApiGateway, std::string, std::string, ApiGatewayReport> {
    static constexpr auto components = kit::components({{"apigw_cache", 4_MiB}, {"apigw_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000, .prune_limit = 20'000};
    static constexpr auto compute = mgmt_report::mean_or_zero;
    kit::Locked<kit::Map<std::string, ApiClient>> clients;
    kit::Locked<kit::Map<std::string, RateWindow>> rate_windows;
    kit::Locked<std::vector<ApiRequest>> requests;
    kit::Counters<2> counters{};
};

}  // namespace tessik_mgmt::api_gateway
