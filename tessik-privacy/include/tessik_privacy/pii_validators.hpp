#pragma once
// The check-digit validators of the PII scanner's patterns: each takes the text a pattern matched
// and says whether it is a well-formed number of its kind. All are pure functions.
#include <string_view>

namespace tessik_privacy::pii_scanner {

bool validate_ssn(std::string_view text);
bool validate_sin(std::string_view text);
bool validate_nhs(std::string_view text);
// Only the length and the first digit: the number carries no checksum we can test.
bool validate_aadhaar(std::string_view text);
bool validate_cpf(std::string_view text);
bool validate_my_number(std::string_view text);
bool validate_tfn(std::string_view text);
// ISO 13616 MOD 97-10 over the text with its white space removed; only upper-case input passes.
bool validate_iban(std::string_view text);
bool validate_aba(std::string_view text);
bool validate_credit_card(std::string_view text);
// For rows whose match alone is the finding.
bool always_valid(std::string_view text);

}  // namespace tessik_privacy::pii_scanner
