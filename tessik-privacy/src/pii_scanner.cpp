#include "tessik_privacy/pii_scanner.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

namespace tessik_privacy::pii_scanner {

TESSIK_START_UP PiiScanner::PiiScanner() {
    patterns_.reserve(builtin_patterns.size());
    for (const auto& row : builtin_patterns) {
        add_pattern(row.name, row.pattern, row.category, row.confidence, row.pii_type, row.severity, row.country,
                    row.validator);
    }
}

void PiiScanner::add_pattern(std::string_view name, std::string_view pattern, PiiCategory category, double confidence,
                             std::string_view pii_type, types::Severity severity,
                             std::optional<std::string_view> country, Validator validator) {
    auto compiled = skipped.compile(pattern, {}, std::string(name), "tessik_privacy::pii_scanner",
                                    [&](std::string_view message) {
                                        return fmt::format("Failed to compile PII regex '{}': {}", name, message);
                                    });
    if (!compiled) return;
    patterns_.push_back(PiiPattern{name, std::move(*compiled), category, confidence, pii_type, severity, country,
                                   validator});
}

}  // namespace tessik_privacy::pii_scanner
