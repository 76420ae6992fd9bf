#pragma once
// The window-summary skeleton the schema validator, payload inspector and rate limiter share: a
// cache of 10,000 numbers, the share of values above zero, a one-hour pruning map of 50,000. None of
// them is given the accounting.
#include <chrono>
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_api/types.hpp"

namespace tessik_api::api_window {
namespace kit = tessik_core::kit;

template <typename Self, typename Summary>
struct ApiWindow : kit::Window<Self, types::ApiAlert, std::string, std::uint64_t, Summary> {
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 50'000, .max_age = std::chrono::seconds(3'600)};
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};
    kit::Counters<2> counters{};
};

}  // namespace tessik_api::api_window
