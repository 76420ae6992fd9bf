#pragma once
// Scores audio and video for signs of synthetic faces and voices.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::deepfake_detector {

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

}  // namespace tessik_soceng::deepfake_detector
