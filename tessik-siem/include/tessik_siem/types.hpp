#pragma once
// The SIEM library's shared records: its alert, the log event, the log source, the correlation rule
// with its pattern, and the figures its report modules checkpoint. The library has no severity: its
// modules are held, and no SIEM alert is ever turned into a dashboard alert.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <tessik_core/kit/hash.hpp>

namespace tessik_siem::types {

struct SiemAlert {
    std::string rule;
    std::string title;
    std::string details;
    std::string source;
    std::vector<std::string> event_ids;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t event_count = 0;

    friend bool operator==(const SiemAlert&, const SiemAlert&) = default;
};

struct LogEvent {
    std::string id;
    std::string source;
    std::string level;
    std::string message;
    tessik_core::kit::Map<std::string, std::string> fields;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t sequence = 0;
};

struct LogSource {
    std::string name;
    std::uint64_t events = 0;
};

// What a correlation rule looks for in the events.
struct FieldEquals {
    std::string field;
    std::string value;
};
struct MessageContains {
    std::string text;
};
struct AnyOf {
    std::vector<std::string> texts;
};
using RulePattern = std::variant<FieldEquals, MessageContains, AnyOf>;

struct CorrelationRule {
    std::string id;
    std::string name;
    RulePattern pattern;
    std::uint64_t window_secs = 0;
    std::uint64_t threshold = 0;
};

// What a report-layout module checkpoints: how much it saw, how much of that stood out, the score
// its computation gave, and when. Each module names it after its report.
struct ReportFigures {
    std::uint64_t seen = 0;
    std::uint64_t flagged = 0;
    double score = 0.0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_siem::types
