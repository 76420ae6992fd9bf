#pragma once
// Finds data leaving through covert channels (DNS tunnels, unusual protocols, steganography).
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_exfiltration/types.hpp"

namespace tessik_exfiltration::channel_detector {
namespace kit = tessik_core::kit;

struct ChannelWindowSummary {
    std::uint64_t count = 0;
    std::uint64_t suspicious = 0;
    std::uint64_t bytes = 0;
    std::uint64_t channels = 0;
};

struct ChannelDetection {
    std::string channel;
    std::string destination;
    std::vector<std::string> indicators;
    std::int64_t detected_at = 0;  // seconds since the Unix epoch, UTC
    double score = 0.0;
};

// Not given the shared accounting: its cache stays unnamed.
struct ChannelDetector : kit::Window<ChannelDetector, types::ExfilAlert, std::string, std::uint64_t,
                                     ChannelWindowSummary> {
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 50'000, .max_age = kit::max_age_from_seconds(3'600)};
    static constexpr kit::compute::PercentAbove compute{};

    // Stored as given, unchecked.
    explicit ChannelDetector(double score_threshold) : score_threshold(score_threshold) {}

    kit::Locked<std::vector<ChannelDetection>> detections;
    kit::Counters<2> counters{};
    double score_threshold;
};

}  // namespace tessik_exfiltration::channel_detector
