#pragma once
// Scores device behaviour against what each device usually does.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_iot/types.hpp"

namespace tessik_iot::anomaly_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DeviceBaseline {
    std::vector<std::uint16_t> samples;
    double mean = 0.0;
    double deviation = 0.0;
    std::int64_t updated_at = 0;
};

struct AnomalyDetector : kit::SmallEngine<AnomalyDetector, types::IoTAlert, std::string, double> {
    static constexpr auto components = kit::components({{"anomaly_detector", 8_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;

    // Any threshold is kept as given, NaN and negatives included; nothing here reads it.
    explicit AnomalyDetector(double threshold) : threshold(threshold) {}

    kit::Locked<kit::Map<std::string, DeviceBaseline>> baselines;
    double threshold;
    std::uint64_t min_samples = 50;
};

}  // namespace tessik_iot::anomaly_detector
