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
// The runs of characters between Unicode White_Space.
std::vector<std::string_view> split_whitespace(std::string_view s);
// Removes Unicode White_Space from both ends.
std::string_view trim(std::string_view s);
// Full Unicode lower-case mapping (including the one-to-many and final-sigma cases).
std::string to_lower(std::string_view s);

}  // namespace app_lib::text
