#pragma once
// Watches SCADA devices against their learnt baselines.
#include <cstdint>
#include <string>

namespace tessik_ot::scada_monitor {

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

}  // namespace tessik_ot::scada_monitor
