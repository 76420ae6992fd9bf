#pragma once
// What the management report modules share: the 0.1 moving average, and three scores that each
// serve two modules.
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_mgmt/types.hpp"

namespace tessik_mgmt::mgmt_report {
namespace kit = tessik_core::kit;

template <typename Self, typename K, typename V, typename Record>
struct MgmtReport : kit::Report<Self, types::MgmtAlert, K, V, Record> {
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
};

// The health monitor and the config manager: all is well until something is measured.
inline constexpr kit::compute::Mean mean_or_full{.empty = 100};
// The alert feed and the API gateway.
inline constexpr kit::compute::Mean mean_or_zero{};
// The device inventory and the update manager.
inline constexpr kit::compute::PercentAbove share_above_half{.t = 0.5};

}  // namespace tessik_mgmt::mgmt_report
