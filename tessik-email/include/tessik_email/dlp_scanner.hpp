#pragma once
// Looks for sensitive data leaving in outgoing mail.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/tables.hpp>
#include <tessik_core/regex.hpp>

#include "tessik_email/mail_engine.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::dlp_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

// Mail is raw bytes and every rule is ASCII: the rules are meant to match bytes, so that a byte that
// is not UTF-8 cannot hide the data behind it.
inline constexpr tessik_core::regex::Options kDlpMatchOptions{.subject = tessik_core::regex::Subject::Bytes};

struct DlpRule {
    std::string name;
    std::string pattern;
    types::Severity severity = types::Severity::Low;
};

struct DlpScanner : mail_engine::MailEngine<DlpScanner, std::uint32_t> {
    static constexpr auto components = kit::components({{"dlp_scanner", 4_MiB}});

    DlpScanner() {
        kit::load(rules, kDlpRules, [](const DlpRuleRow& r) {
            return DlpRule{std::string(r.name), std::string(r.pattern), r.severity};
        });
    }

    std::vector<DlpRule> rules;  // never changed after construction, so not locked
    std::uint64_t max_findings = 10'000;
};

}  // namespace tessik_email::dlp_scanner
