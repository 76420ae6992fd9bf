#include "common/text.hpp"

#include <tessik_core/text.hpp>

#include <locale.h>
#include <wctype.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace app_lib::text {

namespace {

using tessik_core::text::decode;
using tessik_core::text::encode;
using tessik_core::text::is_white_space;

locale_t utf8_locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

bool is_cased(char32_t c) {
    locale_t l = utf8_locale();
    return l && (iswupper_l(static_cast<wint_t>(c), l) || iswlower_l(static_cast<wint_t>(c), l));
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (!tessik_core::text::next_code_point(bytes, i)) return false;
    }
    return true;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) encode(decode(bytes, i), out);
    return out;
}

std::string percent_decode_bytes(std::string_view text, bool plus_is_space) {
    auto hex_value = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += c == '+' && plus_is_space ? ' ' : c;
        }
    }
    return out;
}

std::vector<std::string_view> split_whitespace(std::string_view s) {
    std::vector<std::string_view> runs;
    std::size_t run_start = std::string_view::npos;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t at = i;
        bool space = is_white_space(decode(s, i));
        if (space && run_start != std::string_view::npos) {
            runs.push_back(s.substr(run_start, at - run_start));
            run_start = std::string_view::npos;
        } else if (!space && run_start == std::string_view::npos) {
            run_start = at;
        }
    }
    if (run_start != std::string_view::npos) runs.push_back(s.substr(run_start));
    return runs;
}

std::string_view trim(std::string_view s) {
    std::vector<std::size_t> starts;  // byte offset of each code point
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < s.size();) {
        starts.push_back(i);
        cps.push_back(decode(s, i));
    }
    std::size_t first = 0, last = cps.size();
    while (first < last && is_white_space(cps[first])) ++first;
    while (last > first && is_white_space(cps[last - 1])) --last;
    if (first == last) return s.substr(0, 0);
    std::size_t begin = starts[first];
    std::size_t end = last < starts.size() ? starts[last] : s.size();
    return s.substr(begin, end - begin);
}

std::string to_lower(std::string_view s) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < s.size();) cps.push_back(decode(s, i));
    locale_t l = utf8_locale();
    std::string out;
    out.reserve(s.size());
    for (std::size_t k = 0; k < cps.size(); ++k) {
        char32_t c = cps[k];
        if (c == 0x130) {  // capital I with dot above lower-cases to two code points
            out += 'i';
            encode(0x307, out);
        } else if (c == 0x3A3) {  // capital sigma takes its final form at the end of a word
            bool after_cased = k > 0 && is_cased(cps[k - 1]);
            bool before_cased = k + 1 < cps.size() && is_cased(cps[k + 1]);
            encode(after_cased && !before_cased ? 0x3C2 : 0x3C3, out);
        } else if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        } else {
            encode(l ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l)) : c, out);
        }
    }
    return out;
}

}  // namespace app_lib::text
