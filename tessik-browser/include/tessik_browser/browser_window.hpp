#pragma once
// The window-summary skeleton the URL filter, script analyser, extension scanner and cookie guard
// share: a cache of 10,000 event counts, the share of values above zero, a one-day pruning map of
// 50,000. None of them is given the accounting.
#include <chrono>
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_browser/types.hpp"

namespace tessik_browser::browser_window {
namespace kit = tessik_core::kit;

template <typename Self, typename Summary>
struct BrowserWindow : kit::Window<Self, types::BrowserAlert, std::string, std::uint64_t, Summary> {
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 50'000, .max_age = std::chrono::seconds(86'400)};
    static constexpr kit::compute::PercentAbove compute{.t = 0.0};
    kit::Counters<2> counters{};
};

}  // namespace tessik_browser::browser_window
