/*
 * Text is walked as UTF-8 one code point at a time, with an index the caller owns and the decoder
 * moves past whatever it read. Malformed bytes give no value but still move the index, so a loop
 * over the text ends. The replacing form turns them into U+FFFD, while white space removal keeps
 * them as they are. Lower-casing works on single bytes and leaves those outside A to Z alone.
 */
#include "tessik_core/text.hpp"

namespace tessik_core::text {

// Needs i < s.size(), as the lead byte is read unchecked.
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        ++i;
        return std::nullopt;
    }
    std::size_t n = 1;
    if (i + n < s.size() && byte(i + n) >= low && byte(i + n) <= high) {
        ++n;
        while (n < length && i + n < s.size() && (byte(i + n) & 0xC0) == 0x80) ++n;
    }
    // A broken sequence is skipped only up to the first byte that does not fit: E2 82 41 moves i
    // by 2, so 41 is read next on its own.
    if (n != length) {
        i += n;
        return std::nullopt;
    }
    // The lead keeps its payload bits and each later byte adds six: E2 82 AC gives 2, then 0x82,
    // then 0x20AC.
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
    i += length;
    return cp;
}

char32_t decode(std::string_view s, std::size_t& i) { return next_code_point(s, i).value_or(0xFFFD); }

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string remove_white_space(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        const auto cp = next_code_point(s, i);
        // Malformed bytes are copied from the source, not re-encoded, so they come out unchanged.
        if (!cp || !is_white_space(*cp)) out.append(s.substr(at, i - at));
    }
    return out;
}

}  // namespace tessik_core::text
