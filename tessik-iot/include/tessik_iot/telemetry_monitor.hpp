#pragma once
// Watches the readings devices report, per device and per metric.
#include <cstdint>
#include <string>
#include <utility>

#include <tessik_core/kit/hash.hpp>

namespace tessik_iot::telemetry_monitor {
namespace kit = tessik_core::kit;

using MetricCounts = kit::Map<std::string, std::uint64_t>;
using MetricRanges = kit::Map<std::string, std::pair<double, double>>;  // low and high seen

}  // namespace tessik_iot::telemetry_monitor
