#pragma once
// Names of an 8-bit enumeration looked up by value in its table.
#include <array>
#include <cstddef>
#include <string_view>

namespace tessik_ai {

// The value's name; empty for a byte outside the table.
template <typename E, std::size_t N>
constexpr std::string_view name_in(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view{};
}

}  // namespace tessik_ai
