/*
 * Keeps a state for each service by string key, with counts of checks and failures and the time of
 * the last change. The engine's base receives bool as its value type and the engine itself as a
 * parameter, through which the constants declared here are available to it.
 */
#pragma once
// Follows whether the services that security depends on are up.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ops/types.hpp"

namespace tessik_ops::service_availability {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ServiceState {
    std::string endpoint;
    std::string status;
    std::uint64_t checks = 0;
    std::uint64_t failures = 0;
    std::int64_t last_change = 0;
};

struct ServiceAvailability : kit::SmallEngine<ServiceAvailability, types::OpsAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"service_availability", 2_MiB}});
    static constexpr std::size_t cache_capacity = 5'000;
    kit::Locked<kit::Map<std::string, ServiceState>> services;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ops::service_availability
