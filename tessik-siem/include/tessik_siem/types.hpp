#pragma once
// The SIEM library's shared records: its alert, the log event, the log source, the correlation rule
// with its pattern, and the figures its report modules checkpoint. The library has no severity: its
// modules are held, and no SIEM alert is ever turned into a dashboard alert.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <tessik_core/kit/hash.hpp>
#include <tessik_core/kit/report_figures.hpp>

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

using tessik_core::kit::ReportFigures;  // what its report modules checkpoint

}  // namespace tessik_siem::types
