#pragma once
// The threat-intelligence library's alert record and severity, the indicator record the
// indicator-of-compromise store keeps, and the figures its report modules checkpoint.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/alert.hpp>

namespace tessik_threat_intel::types {
using tessik_core::kit::Severity;
using tessik_core::kit::severity_name;
using ThreatAlert = tessik_core::kit::Alert<struct ThreatLibrary>;

// An indicator of compromise: an address, domain, hash or the like, and where it was reported.
struct Ioc {
    std::string value;
    std::string kind;
    std::vector<std::string> sources;
    double confidence = 0.0;
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;
    std::uint64_t hits = 0;
};

// What a report-layout module checkpoints: how much it saw, how much of that stood out, the score
// its computation gave, and when. Each module names it after its report.
struct ReportFigures {
    std::uint64_t seen = 0;
    std::uint64_t flagged = 0;
    double score = 0.0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_threat_intel::types
