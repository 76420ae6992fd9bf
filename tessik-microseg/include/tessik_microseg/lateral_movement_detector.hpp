/*
 * Records which peers each host has reached, the paths taken and first-seen figures in separate
 * locked maps, on a report base that scores by the largest input and smooths the stream with a
 * moving average.
 */
#pragma once
// Lateral movement: hosts that start reaching many peers they never reached before.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_microseg/types.hpp"

namespace tessik_microseg::lateral_movement_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct LateralReport {
    std::uint64_t hosts = 0;
    std::uint64_t new_paths = 0;
    double peak_spread = 0.0;
    std::int64_t generated_at = 0;
};

struct LateralMovementDetector
    : kit::Report<LateralMovementDetector, types::MicrosegAlert, std::string, std::uint32_t, LateralReport> {
    static constexpr auto components = kit::components({{"lm_cache", 4_MiB}, {"lm_audit", 4_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .batch_size = 256, .prune_limit = 50'000};
    // The largest input sets the score, so one high value is not diluted by many low ones.
    static constexpr kit::compute::Maximum compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<kit::Map<std::string, kit::Set<std::string>>> peers;  // host -> hosts it reached
    // A vector keeps order and repeats, whereas the peer set above holds each host once.
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> paths;
    kit::Locked<kit::Map<std::string, std::uint64_t>> first_seen;
    kit::Counters<2> counters{};
};

}  // namespace tessik_microseg::lateral_movement_detector
