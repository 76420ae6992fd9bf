#pragma once
// Text helpers the engines and the desktop share, over UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessik_core::text {

// Decodes the code point at `i` and moves `i` past it. Invalid input yields none and moves past the
// maximal broken prefix of a sequence (which one replacement character stands for).
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i);
// As above, with U+FFFD for invalid input.
char32_t decode(std::string_view s, std::size_t& i);
// Appends the code point as UTF-8.
void encode(char32_t cp, std::string& out);

// Unicode White_Space.
bool is_white_space(char32_t c);

// A-Z become a-z; every other byte is kept, so UTF-8 stays intact.
std::string ascii_lower(std::string_view s);
// The text with every Unicode White_Space character removed; invalid UTF-8 is kept as it is.
std::string remove_white_space(std::string_view s);

}  // namespace tessik_core::text
