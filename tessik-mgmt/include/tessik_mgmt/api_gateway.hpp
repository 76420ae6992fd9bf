#pragma once
// Guards the management API: who calls it, how often and with what.
#include <cstdint>
#include <string>

namespace tessik_mgmt::api_gateway {

struct ApiRequest {
    std::string client;
    std::string method;
    std::string path;
    std::uint16_t status = 0;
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

}  // namespace tessik_mgmt::api_gateway
