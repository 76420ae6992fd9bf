#pragma once
// Scores device behaviour against what each device usually does.
#include <cstdint>
#include <vector>

namespace tessik_iot::anomaly_detector {

struct DeviceBaseline {
    std::vector<std::uint16_t> samples;
    double mean = 0.0;
    double deviation = 0.0;
    std::int64_t updated_at = 0;
};

}  // namespace tessik_iot::anomaly_detector
