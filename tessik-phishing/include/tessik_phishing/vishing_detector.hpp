#pragma once
// Flags voice-phishing calls by caller reputation and call patterns.
#include <cstdint>
#include <string>

#include "tessik_phishing/types.hpp"

namespace tessik_phishing::vishing_detector {

struct CallerProfile {
    std::string number;
    std::uint64_t calls = 0;
    std::uint64_t reports = 0;
    double risk = 0.0;
};

struct CallPattern {
    std::string script_marker;
    std::uint64_t matches = 0;
    std::int64_t last_seen = 0;
};

struct VishingReport {
    std::uint64_t calls = 0;
    std::uint64_t suspicious = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_phishing::vishing_detector
