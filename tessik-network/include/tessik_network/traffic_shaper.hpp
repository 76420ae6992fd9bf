/*
 * Connects a window skeleton keyed by a 32-bit number to shaping rules and adds a change facility
 * pairing such a number with text. The rule list and the byte counts are locked separately, so
 * reading a rule together with its count takes two locks.
 */
#pragma once
// Shaping rules by id.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_network/types.hpp"
#include "tessik_network/window_summaries.hpp"

namespace tessik_network::traffic_shaper {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

using ShapingWindowSummary = window_summaries::CountSummary<struct Shaping, 2>;

struct ShapingRule {
    std::uint32_t id = 0;
    std::string name;
    std::optional<std::uint16_t> port;
    std::uint64_t max_bytes_per_second = 0;
    // Holds 0 to 255; a converted 256 would become 0.
    std::uint8_t priority = 0;
};

struct TrafficShaper : kit::Window<TrafficShaper, kit::NoAlerts, std::uint32_t, ShapingRule, ShapingWindowSummary,
                                   kit::with::Changes<std::uint32_t, std::string>> {
    static constexpr auto components = kit::components({{"ts_cache", 2_MiB}, {"ts_audit", 128_KiB}});
    static constexpr kit::WindowParams params{.cache_capacity = 5'000, .prune_limit = 50'000, .max_age = 300s};
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};

    // A vector does not enforce unique ids, so whoever adds a rule must keep them distinct, or two
    // rules share one entry in a map keyed by id.
    kit::Locked<std::vector<ShapingRule>> rules;
    kit::Locked<kit::Map<std::uint32_t, std::uint64_t>> bytes_by_rule;
};

}  // namespace tessik_network::traffic_shaper
