#pragma once
// The PII scanner's built-in pattern table: national identity numbers, payment and bank numbers,
// wallet addresses and credentials. Each pattern captures the value in group 1, except the five
// marker-only rows (private-key headers, connection strings), which are always valid.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tessik_privacy/pii_validators.hpp"
#include "tessik_privacy/types.hpp"

namespace tessik_privacy::pii_scanner {

// Value 1 is unused by every row.
enum class PiiCategory : std::uint8_t { NationalId = 0, Financial = 2, Credential = 3 };

using Validator = bool (*)(std::string_view);

struct PiiRow {
    std::string_view name;
    std::string_view pattern;
    PiiCategory category;
    double confidence;
    std::string_view pii_type;
    types::Severity severity;
    std::optional<std::string_view> country;
    Validator validator;  // nullptr: none
};

namespace rows {
using enum PiiCategory;
using S = types::Severity;
inline constexpr std::optional<std::string_view> any_country = std::nullopt;

// Credential rows spell digits as [0-9]: issued tokens are ASCII, unlike the numbers above.
inline constexpr std::array<PiiRow, 40> builtin{{
    {"US SSN", R"re(\b(\d{3}-\d{2}-\d{4})\b)re", NationalId, 0.95, "national_id", S::Critical, "US", validate_ssn},
    {"Canadian SIN", R"re(\b(\d{3}[\s-]\d{3}[\s-]\d{3})\b)re", NationalId, 0.90, "national_id", S::Critical, "CA",
     validate_sin},
    {"UK NINO", R"re(\b([A-CEGHJ-PR-TW-Z]{2}\s?\d{2}\s?\d{2}\s?\d{2}\s?[A-D])\b)re", NationalId, 0.92,
     "national_id", S::Critical, "UK", nullptr},
    {"UK NHS", R"re(\b(\d{3}\s\d{3}\s\d{4})\b)re", NationalId, 0.85, "national_id", S::Critical, "UK", validate_nhs},
    {"Indian Aadhaar", R"re(\b([2-9]\d{3}\s?\d{4}\s?\d{4})\b)re", NationalId, 0.88, "national_id", S::Critical, "IN",
     validate_aadhaar},
    {"Brazilian CPF", R"re(\b(\d{3}\.\d{3}\.\d{3}-\d{2})\b)re", NationalId, 0.92, "national_id", S::Critical, "BR",
     validate_cpf},
    {"German Steuer-ID", R"re(\b(\d{2}\s?\d{3}\s?\d{3}\s?\d{3})\b)re", NationalId, 0.70, "national_id", S::Critical,
     "DE", nullptr},
    {"French NIR", R"re(\b([12]\s?\d{2}\s?\d{2}\s?\d{2}\s?\d{3}\s?\d{3}\s?\d{2})\b)re", NationalId, 0.85,
     "national_id", S::Critical, "FR", nullptr},
    {"Korean RRN", R"re(\b(\d{6}-[1-4]\d{6})\b)re", NationalId, 0.90, "national_id", S::Critical, "KR", nullptr},
    {"Japanese My Number", R"re(\b(\d{4}\s?\d{4}\s?\d{4})\b)re", NationalId, 0.70, "national_id", S::Critical, "JP",
     validate_my_number},
    {"Mexican CURP", R"re(\b([A-Z]{4}\d{6}[HM][A-Z]{5}[A-Z\d]{2})\b)re", NationalId, 0.92, "national_id",
     S::Critical, "MX", nullptr},
    {"Australian TFN", R"re(\b(\d{3}\s?\d{3}\s?\d{3})\b)re", NationalId, 0.70, "national_id", S::Critical, "AU",
     validate_tfn},
    {"Italian Codice Fiscale", R"re(\b([A-Z]{6}\d{2}[A-EHLMPR-T]\d{2}[A-Z]\d{3}[A-Z])\b)re", NationalId, 0.92,
     "national_id", S::Critical, "IT", nullptr},
    {"Spanish DNI/NIE", R"re(\b([0-9XYZ]\d{7}[A-Z])\b)re", NationalId, 0.88, "national_id", S::Critical, "ES",
     nullptr},
    {"Dutch BSN", R"re(\b(\d{9})\b)re", NationalId, 0.50, "national_id", S::Critical, "NL", nullptr},
    {"Swiss AHV", R"re(\b(756\.\d{4}\.\d{4}\.\d{2})\b)re", NationalId, 0.95, "national_id", S::Critical, "CH",
     nullptr},
    {"Credit Card", R"re(\b([3-6]\d{3}[\s-]?\d{4}[\s-]?\d{4}[\s-]?\d{2,4})\b)re", Financial, 0.95, "credit_card",
     S::Critical, any_country, validate_credit_card},
    // 15 to 34 characters, compact or in groups of four with a shorter last group; the check digits decide.
    {"IBAN", R"re(\b([A-Z]{2}\d{2}(?:\s?[\dA-Z]{4}){2,7}(?:\s?[\dA-Z]{1,3})?)\b)re", Financial, 0.90, "iban",
     S::Critical, any_country, validate_iban},
    {"SWIFT/BIC", R"re(\b([A-Z]{4}[A-Z]{2}[A-Z\d]{2}(?:[A-Z\d]{3})?)\b)re", Financial, 0.75, "swift", S::Medium,
     any_country, nullptr},
    {"US ABA Routing", R"re(\b(0[0-9]\d{7}|1[0-2]\d{7}|2[1-9]\d{7}|3[0-2]\d{7})\b)re", Financial, 0.80,
     "routing_number", S::High, "US", validate_aba},
    {"Bitcoin Address", R"re(\b([13][a-km-zA-HJ-NP-Z1-9]{25,34}|bc1[a-zA-HJ-NP-Z0-9]{39,59})\b)re", Financial, 0.90,
     "crypto_wallet", S::High, any_country, nullptr},
    {"Ethereum Address", R"re(\b(0x[a-fA-F0-9]{40})\b)re", Financial, 0.92, "crypto_wallet", S::High, any_country,
     nullptr},
    {"AWS Access Key", R"re(\b(AKIA[0-9A-Z]{16})\b)re", Credential, 0.99, "api_key", S::Critical, any_country,
     nullptr},
    {"AWS Secret Key", R"re((?i)aws.{0,20}secret.{0,20}['"]([A-Za-z0-9/+=]{40})['"])re", Credential, 0.95,
     "api_key", S::Critical, any_country, nullptr},
    {"GCP API Key", R"re(\b(AIza[A-Za-z0-9_-]{35})\b)re", Credential, 0.98, "api_key", S::Critical, any_country,
     nullptr},
    {"GitHub Token",
     R"re(\b(ghp_[A-Za-z0-9]{36}|gho_[A-Za-z0-9]{36}|ghs_[A-Za-z0-9]{36}|ghr_[A-Za-z0-9]{36}|github_pat_[A-Za-z0-9_]{82})\b)re",
     Credential, 0.99, "api_key", S::Critical, any_country, nullptr},
    {"Slack Token", R"re(\b(xox[abprs]-[0-9]{10,13}-[0-9]{10,13}[A-Za-z0-9-]*)\b)re", Credential, 0.98, "api_key",
     S::Critical, any_country, nullptr},
    {"Stripe Key", R"re(\b((?:sk|rk)_(?:live|test)_[A-Za-z0-9]{24,})\b)re", Credential, 0.99, "api_key",
     S::Critical, any_country, nullptr},
    {"Twilio Key", R"re(\b(SK[0-9a-f]{32})\b)re", Credential, 0.90, "api_key", S::Critical, any_country, nullptr},
    {"SendGrid Key", R"re(\b(SG\.[A-Za-z0-9_-]{22}\.[A-Za-z0-9_-]{43})\b)re", Credential, 0.98, "api_key",
     S::Critical, any_country, nullptr},
    {"Generic API Key",
     R"re((?i)(?:api[_-]?key|apikey|access[_-]?key)\s*[:=]\s*['"]?([A-Za-z0-9_-]{20,})['"]?)re", Credential, 0.80,
     "api_key", S::High, any_country, nullptr},
    {"RSA Private Key", R"re(-----BEGIN (?:RSA )?PRIVATE KEY-----)re", Credential, 0.99, "private_key",
     S::Critical, any_country, always_valid},
    {"EC Private Key", R"re(-----BEGIN EC PRIVATE KEY-----)re", Credential, 0.99, "private_key", S::Critical,
     any_country, always_valid},
    {"PGP Private Key", R"re(-----BEGIN PGP PRIVATE KEY BLOCK-----)re", Credential, 0.99, "private_key",
     S::Critical, any_country, always_valid},
    {"SSH Private Key", R"re(-----BEGIN OPENSSH PRIVATE KEY-----)re", Credential, 0.99, "private_key",
     S::Critical, any_country, always_valid},
    // Each part is at least 10 characters long, its "eyJ" included.
    {"JWT Token", R"re(\b(eyJ[A-Za-z0-9_-]{7,}\.eyJ[A-Za-z0-9_-]{7,}\.[A-Za-z0-9_-]{10,})\b)re", Credential, 0.95,
     "token", S::High, any_country, nullptr},
    {"Bearer Token", R"re((?i)bearer\s+([A-Za-z0-9_-]{20,}))re", Credential, 0.85, "token", S::High, any_country,
     nullptr},
    {"DB Connection String", R"re((?i)(?:mysql|postgres|mongodb|redis|mssql)://[^\s'"]{10,})re", Credential, 0.95,
     "connection_string", S::Critical, any_country, always_valid},
    // The user part stays on one line; the password part may run over line feeds up to the "@".
    {"Credential in URL", R"re(://.+:([^@]{3,})@)re", Credential, 0.90, "password", S::Critical, any_country,
     nullptr},
    {"Password Assignment", R"re((?i)(?:password|passwd|pwd)\s*[:=]\s*['"]([^'"]{3,})['"])re", Credential, 0.85,
     "password", S::Critical, any_country, nullptr},
}};
}  // namespace rows

inline constexpr const auto& builtin_patterns = rows::builtin;

}  // namespace tessik_privacy::pii_scanner
