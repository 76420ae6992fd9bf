#pragma once
// The engine libraries' severity levels, their one naming routine and their JSON form (the name).
// Libraries alias these enums, so argument-dependent lookup finds `severity_name` and the JSON
// functions here for every library's `Severity`.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "tessik_core/kit/enum_table.hpp"

namespace tessik_core::kit {

enum class Severity : std::uint8_t { Low, Medium, High, Critical };

// The endpoint and network libraries start one level lower, at `Info`.
enum class FiveLevelSeverity : std::uint8_t { Info, Low, Medium, High, Critical };

namespace detail {
inline constexpr std::array<std::string_view, 5> kLevelNames{"Info", "Low", "Medium", "High", "Critical"};

template <typename Level>
inline constexpr std::size_t kFirstLevelName = std::is_same_v<Level, Severity> ? 1 : 0;

// A byte outside the enum's range (only reachable through a cast) has no name: "".
template <typename Level>
constexpr std::string_view level_name(Level level) {
    const std::size_t index = static_cast<std::uint8_t>(level) + kFirstLevelName<Level>;
    return index < kLevelNames.size() ? kLevelNames[index] : std::string_view{};
}

template <typename Level>
constexpr std::optional<Level> level_named(std::string_view name) {
    for (std::size_t i = kFirstLevelName<Level>; i < kLevelNames.size(); ++i) {
        if (kLevelNames[i] == name) return static_cast<Level>(i - kFirstLevelName<Level>);
    }
    return std::nullopt;
}

// Written by name; a value without one, or a name of no level (or a non-string), throws the JSON
// library's error.
template <typename Json, typename Level>
void level_to_json(Json& j, Level level) {
    kit::name_to_json(j, level_name(level), "severity", static_cast<std::uint8_t>(level));
}

template <typename Json, typename Level>
void level_from_json(const Json& j, Level& level) {
    level = kit::name_from_json(j, "severity", level_named<Level>);
}
}  // namespace detail

constexpr std::string_view severity_name(Severity s) { return detail::level_name(s); }
constexpr std::string_view severity_name(FiveLevelSeverity s) { return detail::level_name(s); }

// nlohmann's JSON reaches these by argument-dependent lookup; they take any of its JSON types.
template <typename Json>
void to_json(Json& j, Severity s) { detail::level_to_json(j, s); }
template <typename Json>
void from_json(const Json& j, Severity& s) { detail::level_from_json(j, s); }
template <typename Json>
void to_json(Json& j, FiveLevelSeverity s) { detail::level_to_json(j, s); }
template <typename Json>
void from_json(const Json& j, FiveLevelSeverity& s) { detail::level_from_json(j, s); }

}  // namespace tessik_core::kit
