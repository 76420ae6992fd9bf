#pragma once
// Looks for sensitive data leaving in outgoing mail.
#include <array>
#include <string_view>

#include "tessik_email/types.hpp"

namespace tessik_email::dlp_scanner {

// A pattern is kept as text: the scanner holds its rules but never matches with them.
struct DlpRuleRow {
    std::string_view name;
    std::string_view pattern;
    types::Severity severity;
};

inline constexpr std::array<DlpRuleRow, 7> kDlpRules{{
    {"Credit Card", R"(\d{4}[- ]?\d{4}[- ]?\d{4}[- ]?\d{4})", types::Severity::Critical},
    {"SSN", R"(\d{3}-\d{2}-\d{4})", types::Severity::Critical},
    {"API Key", "api[_-]?key", types::Severity::High},
    {"Password", "password", types::Severity::High},
    {"Private Key", "BEGIN.*PRIVATE KEY", types::Severity::Critical},
    {"AWS Access Key", "AKIA", types::Severity::Critical},
    {"Bank Account", "account.*number", types::Severity::High},
}};

}  // namespace tessik_email::dlp_scanner
