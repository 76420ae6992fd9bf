#pragma once
// The engine libraries' severity levels and their one naming routine. Libraries alias these enums,
// so argument-dependent lookup finds `severity_name` here for every library's `Severity`.
#include <array>
#include <cstdint>
#include <string_view>

namespace tessik_core::kit {

enum class Severity : std::uint8_t { Low, Medium, High, Critical };

// The endpoint and network libraries start one level lower, at `Info`.
enum class FiveLevelSeverity : std::uint8_t { Info, Low, Medium, High, Critical };

namespace detail {
inline constexpr std::array<std::string_view, 5> kLevelNames{"Info", "Low", "Medium", "High", "Critical"};

// A byte outside the enum's range (only reachable through a cast) has no name.
constexpr std::string_view level_name(std::size_t index, std::size_t first) {
    return index < kLevelNames.size() - first ? kLevelNames[first + index] : std::string_view{};
}
}  // namespace detail

constexpr std::string_view severity_name(Severity s) { return detail::level_name(static_cast<std::uint8_t>(s), 1); }
constexpr std::string_view severity_name(FiveLevelSeverity s) {
    return detail::level_name(static_cast<std::uint8_t>(s), 0);
}

}  // namespace tessik_core::kit
