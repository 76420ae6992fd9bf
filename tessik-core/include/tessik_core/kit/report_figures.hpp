#pragma once
// What a report-layout module checkpoints when its record holds no more than this: how much it saw,
// how much of that stood out, the score its computation gave, and when. A module names it after its
// report (`using KeyRotationReport = kit::ReportFigures;`).
#include <cstdint>

namespace tessik_core::kit {

struct ReportFigures {
    std::uint64_t seen = 0;
    std::uint64_t flagged = 0;
    double score = 0.0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_core::kit
