#pragma once
// Finds the organisation's services that are reachable from the open internet.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_darkweb/types.hpp"

namespace tessik_darkweb::exposed_service_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ExposedService {
    std::string host;
    std::string service;
    std::uint16_t port = 0;
    std::int64_t found_at = 0;  // seconds since the Unix epoch, UTC
    double risk = 0.0;
};

// The cache maps a host to its open ports.
struct ExposedServiceDetector
    : kit::SmallEngine<ExposedServiceDetector, types::DarkwebAlert, std::string, std::vector<std::uint16_t>> {
    static constexpr auto components = kit::components({{"exposed_service_detector", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<std::vector<ExposedService>> services;
    kit::Counters<2> counters{};
};

}  // namespace tessik_darkweb::exposed_service_detector
