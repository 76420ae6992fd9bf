#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tessik_privacy/pii_validators.hpp"

namespace {

using namespace tessik_privacy::pii_scanner;

struct Case {
    const char* validator;
    bool (*fn)(std::string_view);
    std::string text;
    bool valid;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.validator << "(\"" << c.text << "\")"; }

class Validators : public testing::TestWithParam<Case> {};

TEST_P(Validators, AcceptOnlyWellFormedNumbers) {
    const auto& c = GetParam();
    EXPECT_EQ(c.fn(c.text), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Validators,
    testing::Values(
        Case{"ssn", validate_ssn, "123-45-6789", true}, Case{"ssn", validate_ssn, "899-99-9999", true},
        Case{"ssn", validate_ssn, "666-12-3456", false}, Case{"ssn", validate_ssn, "000-12-3456", false},
        Case{"ssn", validate_ssn, "900-12-3456", false}, Case{"ssn", validate_ssn, "123-00-6789", false},
        Case{"ssn", validate_ssn, "123-45-0000", false}, Case{"ssn", validate_ssn, "123-45-678", false},

        Case{"sin", validate_sin, "130 692 544", true},
        Case{"sin", validate_sin, "046 454 286", false},  // passes Luhn, leading 0
        Case{"sin", validate_sin, "800 000 002", false},  // passes Luhn, leading 8
        Case{"sin", validate_sin, "130 692 545", false},

        Case{"nhs", validate_nhs, "943 476 5919", true}, Case{"nhs", validate_nhs, "943 476 5918", false},
        Case{"nhs", validate_nhs, "000 000 0000", true},
        Case{"nhs", validate_nhs, "943 476 591", false},

        Case{"aadhaar", validate_aadhaar, "2345 6789 0123", true},
        Case{"aadhaar", validate_aadhaar, "9999 9999 9999", true},
        Case{"aadhaar", validate_aadhaar, "0234 5678 9012", false},
        Case{"aadhaar", validate_aadhaar, "1234 5678 9012", false},
        Case{"aadhaar", validate_aadhaar, "2345 6789 012", false},

        Case{"cpf", validate_cpf, "111.444.777-35", true}, Case{"cpf", validate_cpf, "123.456.789-09", true},
        Case{"cpf", validate_cpf, "111.444.777-36", false}, Case{"cpf", validate_cpf, "111.444.777-45", false},
        Case{"cpf", validate_cpf, "111.111.111-11", false},

        Case{"my_number", validate_my_number, "1234 5678 9018", true},
        Case{"my_number", validate_my_number, "1234 5678 9012", false},
        Case{"my_number", validate_my_number, "000000000000", true},

        Case{"tfn", validate_tfn, "123 456 782", true}, Case{"tfn", validate_tfn, "123 456 789", false},
        Case{"tfn", validate_tfn, "000000000", true},

        Case{"iban", validate_iban, "GB82 WEST 1234 5698 7654 32", true},
        Case{"iban", validate_iban, "GB82WEST12345698765432", true},
        Case{"iban", validate_iban, "GB82\u00a0WEST\u00a01234\u00a05698\u00a07654\u00a032", true},  // no-break spaces
        Case{"iban", validate_iban, "GB82 WEST 1234 5698 7654 33", false},
        Case{"iban", validate_iban, "gb82 west 1234 5698 7654 32", false},
        Case{"iban", validate_iban, "GB82 west 1234 5698 7654 32", false},
        // The length bounds, each with a passing check sum.
        Case{"iban", validate_iban, "GB681111111111", false},                        // 14
        Case{"iban", validate_iban, "GB0611111111111", true},                        // 15
        Case{"iban", validate_iban, "GB57111111111111111111111111111111", true},     // 34
        Case{"iban", validate_iban, "GB901111111111111111111111111111111", false},   // 35
        Case{"iban", validate_iban, "DE89370400440532013000", true},
        // A character that is neither a digit nor a capital once read as 0, so these passed the check.
        Case{"iban", validate_iban, "DE89370400440532013-00", false},
        Case{"iban", validate_iban, "DE8937040044053201300a", false},
        Case{"iban", validate_iban, "1B82WEST12345698765432", false},
        Case{"iban", validate_iban, "GBX2WEST12345698765432", false},
        Case{"iban", validate_iban, "", false},

        Case{"aba", validate_aba, "011000015", true}, Case{"aba", validate_aba, "123456789", false},
        Case{"aba", validate_aba, "01100001", false},

        Case{"credit_card", validate_credit_card, "4111 1111 1111 1111", true},
        Case{"credit_card", validate_credit_card, "5555 5555 5555 4444", true},
        Case{"credit_card", validate_credit_card, "4111-1111-1111-1112", false},
        Case{"credit_card", validate_credit_card, "7000 0000 0000 0005", false},  // Luhn-valid, leading 7
        Case{"credit_card", validate_credit_card, "4000 0000 0002", false},       // Luhn-valid, 12 digits
        Case{"credit_card", validate_credit_card, "4000 0000 0000 0000 0002", false},  // Luhn-valid, 20 digits
        Case{"credit_card", validate_credit_card, "4000000000006", true},         // 13 digits
        Case{"credit_card", validate_credit_card, "4000000000000000006", true},   // 19 digits

        Case{"always_valid", always_valid, "", true}, Case{"always_valid", always_valid, "anything", true}));

}  // namespace
