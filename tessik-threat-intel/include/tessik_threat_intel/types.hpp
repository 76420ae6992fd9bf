#pragma once
// The threat-intelligence library's alert record and severity, the indicator record the
// indicator-of-compromise store keeps, and the figures its report modules checkpoint.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/alert.hpp>
#include <tessik_core/kit/report_figures.hpp>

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

using tessik_core::kit::ReportFigures;  // what its report modules checkpoint

}  // namespace tessik_threat_intel::types
