#pragma once
// Scores audio and video for signs of synthetic faces and voices.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::deepfake_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// One signal found in a piece of media.
struct Artifact {
    std::string kind;
    std::uint64_t offset_ms = 0;
    std::uint64_t duration_ms = 0;
    std::uint64_t confidence_permille = 0;
};

struct DeepfakeAnalysis {
    std::string media_id;
    std::vector<Artifact> artifacts;
    std::vector<std::string> models;
    std::string verdict;
    std::int64_t analysed_at = 0;
    std::uint64_t score_permille = 0;
    std::uint64_t frames = 0;
};

struct DetectionStats {
    std::uint64_t analysed = 0;
    std::uint64_t synthetic = 0;
    double mean_score = 0.0;
    std::int64_t generated_at = 0;
};

// A report module without the deduplicating store, auxiliary matrix and compressed-blob list, and with
// a codec of 128 code vectors of dimension 12.
struct DeepfakeDetector : kit::Report<DeepfakeDetector, types::SocengAlert, std::string, double, DetectionStats> {
    static constexpr auto components = kit::components(
        {{"deepfake_sigs", 4_MiB}, {"deepfake_analyses", 4_MiB}, {"deepfake_codec", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 20'000,
                                              .history_limit = 2'048,
                                              .batch_size = 64,
                                              .dedup = false,
                                              .compressed = false,
                                              .matrix = false,
                                              .codec = kit::CodecSize{128, 12}};
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    kit::Locked<std::vector<DeepfakeAnalysis>> analyses;
    kit::Counters<2> counters{};
    kit::Locked<kit::Map<std::string, std::uint64_t>> model_hits;     // detection model -> media flagged
    kit::Locked<kit::Map<std::string, std::uint64_t>> source_counts;  // media source -> media analysed
    kit::Counters<2> codec_counters{};
};

}  // namespace tessik_soceng::deepfake_detector
