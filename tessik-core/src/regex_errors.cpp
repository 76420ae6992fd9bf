#include "regex_errors.hpp"

#include <array>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace tessik_core::regex::detail {

namespace {

// The engine's text for `code`, if it has one.
std::optional<std::string> engine_text(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int n = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(n));
}

// A code of the engine's own that left its matcher: it has no text for it.
std::string internal_failure(int code) {
    // 10.42's matcher passes an (*ACCEPT) on as -999, and one in a group called inside a lookahead
    // ((?1)(?=((*ACCEPT)))) reaches the caller so.
    if (code == -999) return "the engine failed inside itself and gave no answer: an (*ACCEPT) it could not carry through (internal code -999)";
    return fmt::format("the engine failed inside itself and gave no answer (internal code {})", code);
}

}  // namespace

std::string engine_message(int code) { return engine_text(code).value_or(internal_failure(code)); }

TessikError match_error(int code) {
    switch (code) {
        case PCRE2_ERROR_MATCHLIMIT:
        case PCRE2_ERROR_DEPTHLIMIT:
        case PCRE2_ERROR_HEAPLIMIT:
        case PCRE2_ERROR_JIT_STACKLIMIT:
            return error::Timeout{engine_message(code)};
        case PCRE2_ERROR_NOMEMORY:
            return error::Internal{"out of memory for a match"};
        default:
            if (auto text = engine_text(code)) return error::Pattern{std::move(*text)};
            return error::Internal{internal_failure(code)};
    }
}

}  // namespace tessik_core::regex::detail
