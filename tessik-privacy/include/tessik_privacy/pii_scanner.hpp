#pragma once
// Finds personal and secret data by the built-in pattern table: identity numbers, payment and bank
// numbers, wallet addresses and credentials. Scanning itself is not built; the scanner holds the
// compiled table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>
#include <tessik_core/kit/skip_record.hpp>
#include <tessik_core/regex.hpp>

#include "tessik_privacy/pii_patterns.hpp"
#include "tessik_privacy/types.hpp"

namespace tessik_privacy::pii_scanner {
namespace kit = tessik_core::kit;

struct PiiPattern {
    std::string_view name;
    tessik_core::regex::Regex regex;
    PiiCategory category;
    double confidence;
    std::string_view pii_type;
    types::Severity severity;
    std::optional<std::string_view> country;
    Validator validator;  // nullptr: none
};

struct PiiDetection {
    std::string pattern;
    std::string pii_type;
    std::string masked_value;  // never the raw match
    std::string location;
    std::optional<std::string> country;
    double confidence = 0.0;
    std::uint64_t offset = 0;
    std::int64_t timestamp = 0;
};

struct PiiScanner : kit::SmallEngine<PiiScanner, types::PrivacyAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;

    // Compiles and appends every built-in row, in table order.
    PiiScanner();

    // Appends the row when its pattern compiles; otherwise leaves it out, with a warning and an entry
    // in `skipped`.
    TESSIK_START_UP void add_pattern(std::string_view name, std::string_view pattern, PiiCategory category, double confidence,
                     std::string_view pii_type, types::Severity severity, std::optional<std::string_view> country,
                     Validator validator);

    const std::vector<PiiPattern>& patterns() const { return patterns_; }

    kit::Locked<std::vector<PiiDetection>> detections;
    kit::Counters<2> counters{};
    kit::Locked<kit::Map<std::string, std::uint64_t>> counts_by_type;
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_seen;
    kit::SkipRecord skipped;

private:
    std::vector<PiiPattern> patterns_;  // written only while the scanner is built
};

}  // namespace tessik_privacy::pii_scanner
