/*
 * Binds the window skeleton to one double per address. Rate, burst and capacity are chosen per
 * instance, while the ten-minute maximum age and the computation's cut-off are the same for all
 * instances.
 */
#pragma once
// Per-address request rates against a rate and a burst.
#include <chrono>
#include <cstddef>
#include <cstdint>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"
#include "tessik_network/window_summaries.hpp"

namespace tessik_network::rate_limiter {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

using RateLimitWindowSummary = window_summaries::CountSummary<struct RateLimit, 2>;

struct RateLimiter : kit::Window<RateLimiter, kit::NoAlerts, types::IpAddr, double, RateLimitWindowSummary> {
    static constexpr auto components = kit::components({{"rl_cache", 4_MiB}, {"rl_audit", 128_KiB}});
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    // The capacity sizes both the cache and the pruning map.
    RateLimiter(std::size_t capacity, double rate, double burst)
        : Window(kit::WindowParams{.cache_capacity = capacity, .prune_limit = capacity, .max_age = 600s}),
          rate(rate),
          burst(burst) {}

    // Rate and burst have no defaults and are stored as given, zero and negative values included.
    double rate;
    double burst;
    // Locked apart from the base's storage, so a count here does not depend on its address still
    // being cached.
    kit::Locked<kit::Map<types::IpAddr, std::uint64_t>> refused_by_address;
};

}  // namespace tessik_network::rate_limiter
