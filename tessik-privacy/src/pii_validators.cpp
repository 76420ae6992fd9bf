#include "tessik_privacy/pii_validators.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include <tessik_core/text.hpp>

namespace tessik_privacy::pii_scanner {
namespace {

// The ASCII digits of the text as values, in order; every other character (separators, letters,
// digits of other scripts) is dropped.
std::basic_string<std::uint8_t> digits_of(std::string_view text) {
    std::basic_string<std::uint8_t> digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(static_cast<std::uint8_t>(c - '0'));
    }
    return digits;
}

template <std::size_t N>
unsigned weighted_sum(const std::basic_string<std::uint8_t>& d, const std::array<unsigned, N>& weights) {
    unsigned s = 0;
    for (std::size_t i = 0; i < N; ++i) s += weights[i] * d[i];
    return s;
}

bool luhn(const std::basic_string<std::uint8_t>& d) {
    if (d.size() < 2) return false;
    unsigned total = 0;
    bool doubled = false;
    for (auto it = d.rbegin(); it != d.rend(); ++it, doubled = !doubled) {
        unsigned v = *it;
        if (doubled) {
            v *= 2;
            if (v >= 10) v -= 9;
        }
        total += v;
    }
    return total % 10 == 0;
}

// The CPF's check digit over a weighted sum.
unsigned cpf_check(unsigned sum) {
    const unsigned r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool validate_ssn(std::string_view text) {
    const auto d = digits_of(text);
    if (d.size() != 9) return false;
    const unsigned area = d[0] * 100u + d[1] * 10u + d[2];
    const unsigned group = d[3] * 10u + d[4];
    const unsigned serial = d[5] * 1000u + d[6] * 100u + d[7] * 10u + d[8];
    return area >= 1 && area <= 899 && area != 666 && group != 0 && serial != 0;
}

bool validate_sin(std::string_view text) {
    const auto d = digits_of(text);
    return d.size() == 9 && d[0] != 0 && d[0] != 8 && luhn(d);
}

bool validate_nhs(std::string_view text) {
    const auto d = digits_of(text);
    if (d.size() != 10) return false;
    const unsigned r = weighted_sum(d, std::array<unsigned, 9>{10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    const unsigned check = r == 0 ? 0 : 11 - r;  // 10 matches no digit
    return check == d[9];
}

bool validate_aadhaar(std::string_view text) {
    const auto d = digits_of(text);
    return d.size() == 12 && d[0] >= 2;
}

bool validate_cpf(std::string_view text) {
    const auto d = digits_of(text);
    if (d.size() != 11) return false;
    if (std::all_of(d.begin(), d.end(), [&](std::uint8_t v) { return v == d[0]; })) return false;
    const unsigned c1 = cpf_check(weighted_sum(d, std::array<unsigned, 9>{10, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (c1 != d[9]) return false;
    const unsigned c2 =
        cpf_check(weighted_sum(d, std::array<unsigned, 9>{11, 10, 9, 8, 7, 6, 5, 4, 3}) + 2 * c1);
    return c2 == d[10];
}

bool validate_my_number(std::string_view text) {
    const auto d = digits_of(text);
    if (d.size() != 12) return false;
    const unsigned r = weighted_sum(d, std::array<unsigned, 11>{6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2}) % 11;
    const unsigned check = r < 2 ? 0 : 11 - r;
    return check == d[11];
}

bool validate_tfn(std::string_view text) {
    const auto d = digits_of(text);
    return d.size() == 9 && weighted_sum(d, std::array<unsigned, 9>{1, 4, 3, 7, 5, 8, 6, 9, 10}) % 11 == 0;
}

bool validate_iban(std::string_view text) {
    const std::string iban = tessik_core::text::remove_white_space(text);
    if (iban.size() < 15 || iban.size() > 34) return false;
    if (!is_capital(iban[0]) || !is_capital(iban[1]) || !is_digit(iban[2]) || !is_digit(iban[3])) return false;
    // Anything but digits and capitals would otherwise be read as the digit 0 below.
    if (!std::all_of(iban.begin(), iban.end(), [](char c) { return is_digit(c) || is_capital(c); })) return false;
    unsigned v = 0;
    const auto add = [&v](unsigned digit) { v = (10 * v + digit) % 97; };
    const auto rearranged = iban.substr(4) + iban.substr(0, 4);
    for (char c : rearranged) {
        if (is_capital(c)) {
            const unsigned code = static_cast<unsigned>(c - 'A') + 10;  // "A" = 10 ... "Z" = 35
            add(code / 10);
            add(code % 10);
        } else {
            add(static_cast<unsigned>(c - '0'));
        }
    }
    return v == 1;
}

bool validate_aba(std::string_view text) {
    const auto d = digits_of(text);
    if (d.size() != 9) return false;
    const unsigned s = 3u * (d[0] + d[3] + d[6]) + 7u * (d[1] + d[4] + d[7]) + (d[2] + d[5] + d[8]);
    return s % 10 == 0;
}

bool validate_credit_card(std::string_view text) {
    const auto d = digits_of(text);
    return d.size() >= 13 && d.size() <= 19 && d[0] >= 3 && d[0] <= 6 && luhn(d);
}

bool always_valid(std::string_view) { return true; }

}  // namespace tessik_privacy::pii_scanner
