#pragma once
// The window skeleton the endpoint's window monitors share: they score the share of events above
// zero and count them batch by batch.
#include <cstdint>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_endpoint/types.hpp"

namespace tessik_endpoint::monitor_window {
namespace kit = tessik_core::kit;

template <typename Self, typename K, typename V, typename Summary, typename... With>
struct EventWindow : kit::Window<Self, types::EndpointAlert, K, V, Summary, With...> {
    static constexpr kit::compute::PercentAbove compute{};
};

// Events counted in one window, and the time the last of them was seen.
struct EventCount {
    std::uint64_t count = 0;
    std::uint64_t last_seen = 0;
};

}  // namespace tessik_endpoint::monitor_window
