#pragma once
// A country per address and the sets of countries and networks allowed or refused.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"
#include "tessik_network/window_summaries.hpp"

namespace tessik_network::geo_fence {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

using GeoWindowSummary = window_summaries::CountSummary<struct Geo, 2>;

struct GeoViolation {
    types::IpAddr address;
    std::string country;
    std::string details;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
};

// Where a network lies: latitude, longitude and radius in kilometres.
struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;
    double radius_km = 0.0;
};

struct GeoFence : kit::Window<GeoFence, kit::NoAlerts, types::IpAddr, std::string, GeoWindowSummary> {
    static constexpr auto components = kit::components({{"geo_cache", 8_MiB}, {"geo_audit", 256_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 100'000, .prune_limit = 100'000, .max_age = 24h};
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    kit::Locked<kit::Set<std::string>> allowed_countries;
    kit::Locked<kit::Set<std::string>> blocked_countries;
    kit::Locked<kit::Set<std::string>> blocked_networks;
    kit::Locked<kit::Map<std::string, std::pair<std::string, GeoPoint>>> network_locations;
    kit::Locked<kit::Map<std::string, std::pair<std::string, std::uint64_t>>> country_hits;
    kit::Locked<std::vector<GeoViolation>> violations;
};

}  // namespace tessik_network::geo_fence
