#pragma once
// Flags training samples that look planted to bend what a model learns.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::data_poisoning_detector {

namespace kit = tessik_core::kit;

struct PoisoningDetection {
    std::string dataset;
    std::string sample_id;
    std::string technique;
    double score = 0.0;
    std::int64_t timestamp = 0;
};

// What was seen of one dataset.
struct DatasetProfile {
    std::uint64_t samples = 0;
    std::uint64_t flagged = 0;
    double label_skew = 0.0;
};

// Not given the shared accounting: its cache stays unnamed.
struct DataPoisoningDetector : kit::Module<DataPoisoningDetector, types::AiAlert> {
    // The score from which a sample counts as poisoned; kept as given.
    explicit DataPoisoningDetector(double threshold) : threshold(threshold) {}

    guard_holders::TextCache cache{10'000};
    kit::Locked<std::vector<PoisoningDetection>> detections;
    kit::Counters<2> counters{};
    double threshold;
    kit::Locked<kit::Map<std::string, DatasetProfile>> datasets;
};

}  // namespace tessik_ai::data_poisoning_detector
