#pragma once
// Checks that devices prove who they are before they join.
#include <cstdint>
#include <string>

namespace tessik_iot::device_auth {

struct DeviceCredential {
    std::string device;
    std::string method;
    std::uint64_t failures = 0;
    std::int64_t issued_at = 0;
};

struct DeviceAuthReport {
    std::uint64_t attempts = 0;
    std::uint64_t failures = 0;
    double failure_share = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_iot::device_auth
