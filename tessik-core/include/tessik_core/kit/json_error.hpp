#pragma once
// The text of a JSON library error, for messages of our own that carry it.
#include <string_view>

#include <nlohmann/json.hpp>

namespace tessik_core::kit {

// A JSON error's own text, without the "[json.exception.kind.number] " that what() begins with.
inline std::string_view json_error_text(const nlohmann::detail::exception& e) {
    std::string_view text = e.what();
    const auto end = text.find("] ");
    if (text.starts_with("[json.exception") && end != std::string_view::npos) text.remove_prefix(end + 2);
    return text;
}

}  // namespace tessik_core::kit
