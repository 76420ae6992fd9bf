#pragma once
// Watches SCADA devices against their learnt baselines.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ot/types.hpp"

namespace tessik_ot::scada_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ScadaDevice {
    std::string id;
    std::string protocol;
    std::string address;
    std::string role;
    std::uint64_t polls = 0;
    std::int64_t last_seen = 0;
};

struct ScadaBaseline {
    double mean = 0.0;
    double deviation = 0.0;
    double low = 0.0;
    double high = 0.0;
    std::uint64_t samples = 0;
};

struct ScadaReport {
    std::uint64_t devices = 0;
    std::uint64_t deviations = 0;
    double peak = 0.0;
    std::int64_t generated_at = 0;
};

// The one OT module with a slower smoothing, a larger stream buffer and no compressed-blob list.
struct ScadaMonitor : kit::Report<ScadaMonitor, types::OtAlert, std::string, std::string, ScadaReport> {
    static constexpr auto components =
        kit::components({{"scada_devices", 4_MiB}, {"scada_baselines", 4_MiB}, {"scada_history", 8_MiB}});
    static constexpr kit::ReportParams params{
        .cache_capacity = 10'000, .batch_size = 512, .prune_limit = 5'000, .compressed = false};
    static constexpr kit::compute::Maximum compute{};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};
    kit::Locked<kit::Map<std::string, ScadaDevice>> devices;
    kit::Locked<kit::Map<std::string, ScadaBaseline>> baselines;
    kit::Locked<kit::Map<std::string, std::string>> register_map;
    kit::Locked<kit::Map<std::string, std::uint64_t>> polls_by_device;
    std::uint64_t poll_interval_ms = 0;
    std::uint64_t polls = 0;
    std::uint64_t deviations = 0;
    std::uint64_t write_commands = 0;
    std::uint64_t last_poll = 0;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ot::scada_monitor
