/*
 * Keeps two nested tables, device first and metric second: one counts readings, the other holds
 * the range seen.
 */
#pragma once
// Watches the readings devices report, per device and per metric.
#include <cstdint>
#include <string>
#include <utility>

#include <tessik_core/kit/hash.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::telemetry_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using MetricCounts = kit::Map<std::string, std::uint64_t>;
using MetricRanges = kit::Map<std::string, std::pair<double, double>>;  // low and high seen

struct TelemetryMonitor : kit::SmallEngine<TelemetryMonitor, types::IoTAlert, std::string, double> {
    static constexpr auto components = kit::components({{"telemetry_monitor", 16_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;
    kit::Locked<kit::Map<std::string, MetricCounts>> counts;
    // A value-initialised range is 0.0 to 0.0, so the first reading has to set both ends. Widening
    // from zero with a first reading of 21.5 would leave a low of 0.0 that was never reported.
    kit::Locked<kit::Map<std::string, MetricRanges>> ranges;
    kit::Counters<1> counters{};
};

}  // namespace tessik_iot::telemetry_monitor
