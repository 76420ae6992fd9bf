#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <tessik_core/regex.hpp>

#include "tessik_privacy/pii_patterns.hpp"

namespace {

using namespace tessik_privacy::pii_scanner;
namespace regex = tessik_core::regex;

const PiiRow& row_named(std::string_view name) {
    const auto it = std::find_if(builtin_patterns.begin(), builtin_patterns.end(),
                                 [&](const PiiRow& r) { return r.name == name; });
    if (it == builtin_patterns.end()) throw std::runtime_error("no row " + std::string(name));
    return *it;
}

TEST(PiiPatternTable, EveryRowCompilesAndOnlyTheMarkerRowsLackAGroup) {
    for (const auto& row : builtin_patterns) {
        auto compiled = regex::Regex::compile(row.pattern);
        ASSERT_TRUE(compiled.has_value()) << row.name;
        EXPECT_EQ(compiled->capture_count() == 0, row.validator == &always_valid) << row.name;
        EXPECT_LE(compiled->capture_count(), 1u) << row.name;
    }
}

TEST(PiiPatternTable, UnicodeDigitsMatchTheSsnPatternButFailItsValidator) {
    const std::string arabic_indic = "\u0661\u0662\u0663-\u0664\u0665-\u0666\u0667\u0668\u0669";
    const auto& ssn = builtin_patterns.front();
    auto compiled = regex::Regex::compile(ssn.pattern);
    ASSERT_TRUE(compiled.has_value());
    EXPECT_EQ(compiled->is_match(arabic_indic), true);
    EXPECT_FALSE(ssn.validator(arabic_indic));
    EXPECT_TRUE(ssn.validator("123-45-6789"));
}

// The credential rows: each with what it must find and a near miss it must pass over.
struct Probe {
    std::string_view row;
    std::string subject;
    std::optional<std::string> found;  // group 1 (or the whole match for a row without one); none: no match
};

void PrintTo(const Probe& p, std::ostream* os) { *os << p.row << " on \"" << p.subject << "\""; }

class CredentialRows : public testing::TestWithParam<Probe> {};

TEST_P(CredentialRows, FindWhatTheyDescribe) {
    const auto& p = GetParam();
    auto compiled = regex::Regex::compile(row_named(p.row).pattern);
    ASSERT_TRUE(compiled.has_value());
    auto caps = compiled->captures(p.subject);
    ASSERT_TRUE(caps.has_value());
    if (!p.found) {
        EXPECT_FALSE(caps->has_value());
        return;
    }
    ASSERT_TRUE(caps->has_value());
    const auto& groups = **caps;
    const auto& m = groups.size() > 1 ? groups[1] : groups[0];
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text(p.subject), *p.found);
}

const std::string k16 = "IOSFODNN7EXAMPLE";
const std::string secret40 = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";
const std::string token35(35, 'b');
const std::string alnum36 = "a1B2c3D4e5F6g7H8i9J0k1L2m3N4o5P6q7R8";
const std::string fine82 = std::string(41, 'A') + "_" + std::string(40, '9');
const std::string hex32 = "0123456789abcdef0123456789abcdef";
const std::string sg22 = "abcdefghij_klmnopq-rst";
const std::string sg43 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-abcde";
const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0In0.dozjgNryP4J3jVmNHl0w5N_XgL0n3I9PlFUP0THsR8U";

INSTANTIATE_TEST_SUITE_P(
    PositiveAndNearMiss, CredentialRows,
    testing::Values(
        Probe{"AWS Access Key", "id=AKIA" + k16 + " ok", "AKIA" + k16},
        Probe{"AWS Access Key", "id=ASIA" + k16, std::nullopt},  // temporary keys are another prefix
        Probe{"AWS Access Key", "id=AKIA" + k16.substr(1), std::nullopt},
        Probe{"AWS Secret Key", "AWS_SECRET_ACCESS_KEY = \"" + secret40 + "\"", secret40},
        Probe{"AWS Secret Key", "aws\nsecret = '" + secret40 + "'", std::nullopt},
        Probe{"AWS Secret Key", "aws_secret = \"" + secret40.substr(1) + "\"", std::nullopt},
        Probe{"GCP API Key", "key AIza" + token35 + " end", "AIza" + token35},
        Probe{"GCP API Key", "key AIza" + token35.substr(1) + " end", std::nullopt},
        Probe{"GitHub Token", "ghp_" + alnum36, "ghp_" + alnum36},
        Probe{"GitHub Token", "x ghr_" + alnum36 + " y", "ghr_" + alnum36},
        Probe{"GitHub Token", "github_pat_" + fine82, "github_pat_" + fine82},
        Probe{"GitHub Token", "ghu_" + alnum36, std::nullopt},
        Probe{"GitHub Token", "ghp_" + alnum36 + "X", std::nullopt},
        Probe{"Slack Token", "xoxb-1234567890-1234567890123-AbCdEf12", "xoxb-1234567890-1234567890123-AbCdEf12"},
        Probe{"Slack Token", "xoxs-1234567890123-1234567890", "xoxs-1234567890123-1234567890"},
        Probe{"Slack Token", "xoxq-1234567890-1234567890-Ab", std::nullopt},
        Probe{"Slack Token", "xoxb-123456789-1234567890-Ab", std::nullopt},
        Probe{"Stripe Key", "sk_live_" + std::string(24, 'Z'), "sk_live_" + std::string(24, 'Z')},
        Probe{"Stripe Key", "rk_test_" + std::string(30, '7'), "rk_test_" + std::string(30, '7')},
        Probe{"Stripe Key", "pk_live_" + std::string(24, 'Z'), std::nullopt},  // publishable, not secret
        Probe{"Stripe Key", "sk_live_" + std::string(23, 'Z'), std::nullopt},
        Probe{"Twilio Key", "SK" + hex32, "SK" + hex32},
        Probe{"Twilio Key", "SK0123456789ABCDEF0123456789ABCDEF", std::nullopt},
        Probe{"SendGrid Key", "SG." + sg22 + "." + sg43, "SG." + sg22 + "." + sg43},
        Probe{"SendGrid Key", "SG." + sg22.substr(1) + "." + sg43, std::nullopt},
        Probe{"Generic API Key", "api_key = \"abcdefghij0123456789\"", "abcdefghij0123456789"},
        Probe{"Generic API Key", "ACCESS-KEY:" + std::string(25, 'q'), std::string(25, 'q')},
        Probe{"Generic API Key", "apikey: 'abcdefghij012345678'", std::nullopt},  // 19 characters
        Probe{"RSA Private Key", "-----BEGIN RSA PRIVATE KEY-----\nMIIE", "-----BEGIN RSA PRIVATE KEY-----"},
        Probe{"RSA Private Key", "-----BEGIN PRIVATE KEY-----", "-----BEGIN PRIVATE KEY-----"},
        Probe{"RSA Private Key", "-----BEGIN RSA PUBLIC KEY-----", std::nullopt},
        Probe{"EC Private Key", "-----BEGIN EC PRIVATE KEY-----", "-----BEGIN EC PRIVATE KEY-----"},
        Probe{"EC Private Key", "-----BEGIN EC PARAMETERS-----", std::nullopt},
        Probe{"PGP Private Key", "-----BEGIN PGP PRIVATE KEY BLOCK-----", "-----BEGIN PGP PRIVATE KEY BLOCK-----"},
        Probe{"PGP Private Key", "-----BEGIN PGP PUBLIC KEY BLOCK-----", std::nullopt},
        Probe{"SSH Private Key", "-----BEGIN OPENSSH PRIVATE KEY-----", "-----BEGIN OPENSSH PRIVATE KEY-----"},
        Probe{"SSH Private Key", "-----BEGIN OPENSSH PUBLIC KEY-----", std::nullopt},
        Probe{"JWT Token", "token=" + jwt, jwt},
        // Ten characters per part, the "eyJ" counted.
        Probe{"JWT Token", "eyJ1234567.eyJabcdefg.0123456789", "eyJ1234567.eyJabcdefg.0123456789"},
        Probe{"JWT Token", "eyJ123456.eyJabcdefg.0123456789", std::nullopt},
        Probe{"JWT Token", "eyJhbGciOiJIUzI1NiJ9.abJzdWIiOiIxMjM0In0.dozjgNryP4J3", std::nullopt},
        Probe{"Bearer Token", "Authorization: Bearer abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        Probe{"Bearer Token", "BEARER\t" + std::string(32, 'x'), std::string(32, 'x')},
        Probe{"Bearer Token", "Bearer abcdefghijklmnopqrs", std::nullopt},
        Probe{"DB Connection String", "url='postgres://app:pw@db.local/app'", "postgres://app:pw@db.local/app"},
        Probe{"DB Connection String", "MongoDB://cluster0.example.net", "MongoDB://cluster0.example.net"},
        Probe{"DB Connection String", "redis://cache:1", std::nullopt},
        Probe{"DB Connection String", "ftp://files.example.net/pub", std::nullopt},
        Probe{"Credential in URL", "https://admin:s3cret@example.com", "s3cret"},
        Probe{"Credential in URL", "https://admin:ab@example.com", std::nullopt},
        Probe{"Credential in URL", "https://admin:s3cret.example.com", std::nullopt},
        // The password run may cross a line feed; the part before the colon may not.
        Probe{"Credential in URL", "ftp://user:pa\nss@host", "pa\nss"},
        Probe{"Credential in URL", "ftp://us\ner:pass@host", std::nullopt},
        Probe{"Password Assignment", "password = \"hunter22\"", "hunter22"},
        Probe{"Password Assignment", "PWD:'abc'", "abc"},
        Probe{"Password Assignment", "passwd = hunter22", std::nullopt},
        Probe{"Password Assignment", "password=\"ab\"", std::nullopt}));

}  // namespace
