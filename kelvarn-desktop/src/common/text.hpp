#pragma once
// Unicode-aware text helpers for user-typed values (e-mails, names) held as UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace app_lib::text {

bool is_valid_utf8(std::string_view bytes);
// The bytes as UTF-8, each maximal invalid subpart (a broken sequence's longest valid beginning, or
// one stray byte) replaced by one U+FFFD.
std::string lossy_utf8(std::string_view bytes);
// Each "%XX" escape (two hex digits) as its byte, everything else kept; with `plus_is_space` a '+'
// becomes a space, as in a query. The result may not be UTF-8.
std::string percent_decode_bytes(std::string_view text, bool plus_is_space = false);
// The runs of characters between Unicode White_Space.
std::vector<std::string_view> split_whitespace(std::string_view s);
// Removes Unicode White_Space from both ends.
std::string_view trim(std::string_view s);
// Full Unicode lower-case mapping (including the one-to-many and final-sigma cases).
std::string to_lower(std::string_view s);

}  // namespace app_lib::text
