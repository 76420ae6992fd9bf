#pragma once
// Runs phishing-simulation campaigns and counts how staff respond.
#include <cstdint>
#include <string>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::phishing_simulator {

struct Campaign {
    std::string name;
    std::string template_name;
    std::string status;
    std::int64_t started_at = 0;
    std::int64_t ended_at = 0;
    std::uint64_t sent = 0;
    std::uint64_t opened = 0;
    std::uint64_t clicked = 0;
    std::uint64_t reported = 0;
};

struct TargetResult {
    std::string campaign;
    std::uint64_t sent = 0;
    std::uint64_t opened = 0;
    std::uint64_t clicked = 0;
    std::uint64_t submitted = 0;
    std::uint64_t reported = 0;
    std::int64_t last_event_at = 0;
};

// A department's running click and report counts.
struct DepartmentTally {
    std::uint64_t clicked = 0;
    std::uint64_t reported = 0;
};

struct SimReport {
    std::uint64_t campaigns = 0;
    std::uint64_t targets = 0;
    double click_rate = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_soceng::phishing_simulator
