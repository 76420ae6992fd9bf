#pragma once
// Follows staff security-awareness training and its results.
#include <cstdint>
#include <string>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::awareness_tracker {

struct TrainingRecord {
    std::string course;
    std::string status;
    std::int64_t assigned_at = 0;
    std::int64_t completed_at = 0;
    std::uint64_t score = 0;
    std::uint64_t attempts = 0;
    std::uint64_t duration_minutes = 0;
    std::uint64_t passed = 0;
};

// One person's totals across courses.
struct AwarenessTotals {
    std::uint64_t assigned = 0;
    std::uint64_t completed = 0;
    std::uint64_t passed = 0;
    std::uint64_t failed = 0;
    std::uint64_t overdue = 0;
    std::uint64_t simulations_clicked = 0;
    std::uint64_t simulations_reported = 0;
};

struct AwarenessReport {
    std::uint64_t people = 0;
    std::uint64_t trained = 0;
    double completion = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_soceng::awareness_tracker
