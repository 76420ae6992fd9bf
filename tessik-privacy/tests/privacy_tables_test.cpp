// The privacy library's built-in tables, as the scanner and the tracker blocker hold them.
#include <array>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include <tessik_testing/golden.hpp>

#include "tessik_privacy/pii_scanner.hpp"
#include "tessik_privacy/tracker_blocker.hpp"

namespace {

using namespace tessik_privacy::pii_scanner;

// A row's validator by name: compared with each named function, so that only the function the row
// holds decides, not how an absent one is written.
template <typename V>
std::string_view validator_name(const V& validator) {
    static constexpr std::array<std::pair<std::string_view, Validator>, 11> named{{
        {"validate_ssn", validate_ssn},
        {"validate_sin", validate_sin},
        {"validate_nhs", validate_nhs},
        {"validate_aadhaar", validate_aadhaar},
        {"validate_cpf", validate_cpf},
        {"validate_my_number", validate_my_number},
        {"validate_tfn", validate_tfn},
        {"validate_iban", validate_iban},
        {"validate_aba", validate_aba},
        {"validate_credit_card", validate_credit_card},
        {"always_valid", always_valid},
    }};
    for (const auto& [name, fn] : named) {
        if (validator == fn) return name;
    }
    return "-";
}

TEST(PrivacyTables, MatchTheFixture) {
    const PiiScanner scanner;
    golden::Tables tables;
    tables.add_all("pii_patterns", scanner.patterns(), [](const PiiPattern& p) {
        return golden::row(p.name, p.regex.pattern(), p.category, p.confidence, p.pii_type, severity_name(p.severity),
                           p.country, validator_name(p.validator));
    });
    tables.add_all("tracker_hosts", tessik_privacy::tracker_blocker::tracker_hosts,
                   [](const auto& r) { return golden::row(r.host, r.category); });
    golden::expect_fixture(tables, "privacy_tables.txt");
}

}  // namespace
