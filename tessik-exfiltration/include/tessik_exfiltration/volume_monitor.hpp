#pragma once
// Compares outbound volumes with their usual level, by a factor.
#include <cstdint>
#include <string>

#include "tessik_exfiltration/exfil_engine.hpp"

namespace tessik_exfiltration::volume_monitor {
namespace kit = tessik_core::kit;

struct VolumeBaseline {
    std::uint64_t mean_bytes = 0;
    std::uint64_t samples = 0;
    std::int64_t updated_at = 0;  // seconds since the Unix epoch, UTC
};

struct VolumeMonitor : exfil_engine::ExfilEngine<VolumeMonitor> {
    // Stored as given, unchecked.
    explicit VolumeMonitor(double spike_factor) : spike_factor(spike_factor) {}

    kit::Locked<kit::Map<std::string, std::uint64_t>> outbound_bytes;
    kit::Locked<kit::Map<std::string, VolumeBaseline>> baselines;
    kit::Counters<2> counters{};
    double spike_factor;
};

}  // namespace tessik_exfiltration::volume_monitor
