/*
 * Parses a version strictly in three rounds, each cutting one part off the front of the text.
 */
#include "shell/context.hpp"

#include <charconv>

namespace app_lib::shell {

std::optional<Version> parse_version(std::string_view text) {
    Version v;
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        auto end = i < 2 ? text.find('.') : text.size();
        if (end == std::string_view::npos || end == 0) return std::nullopt;
        auto part = text.substr(0, end);
        if (part.size() > 1 && part.front() == '0') return std::nullopt;  // no leading zeros
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), *parts[i]);
        if (ec != std::errc{} || ptr != part.data() + part.size()) return std::nullopt;
        text.remove_prefix(i < 2 ? end + 1 : end);
    }
    return v;
}

}  // namespace app_lib::shell
