#pragma once
// Follows whether the services that security depends on are up.
#include <cstdint>
#include <string>

namespace tessik_ops::service_availability {

struct ServiceState {
    std::string endpoint;
    std::string status;
    std::uint64_t checks = 0;
    std::uint64_t failures = 0;
    std::int64_t last_change = 0;
};

}  // namespace tessik_ops::service_availability
