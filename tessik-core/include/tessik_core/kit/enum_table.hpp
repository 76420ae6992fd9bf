#pragma once
// An enumeration's names in one table of (value, name) rows, checked when it is compiled: row i
// must hold the value i, so a row out of place or missing does not build.
//     inline constexpr auto kProtocols = kit::enum_table<Protocol>({{Protocol::Http, "Http"}, ...});
//     kProtocols.name(p); kProtocols.find("Http"); kProtocols.size();
// An enumeration's JSON form is its name: name_to_json and name_from_json write and read it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace tessik_core::kit {

template <typename E, std::size_t N>
    requires std::is_enum_v<E>
class EnumTable {
public:
    using Row = std::pair<E, std::string_view>;

    consteval explicit EnumTable(const Row (&rows)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            if (static_cast<std::size_t>(rows[i].first) != i) throw "enum table row out of order";
            if (rows[i].second.empty()) throw "enum table row without a name";
            names_[i] = rows[i].second;
        }
    }

    static constexpr std::size_t size() { return N; }

    // The value's name; empty for a value outside the table (only reachable through a cast).
    constexpr std::string_view name(E value) const {
        const auto i = static_cast<std::size_t>(value);
        return i < N ? names_[i] : std::string_view{};
    }

    // The value with this name, if any.
    constexpr std::optional<E> find(std::string_view name) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (names_[i] == name) return static_cast<E>(i);
        }
        return std::nullopt;
    }

private:
    std::array<std::string_view, N> names_{};
};

// Writes the name of a `kind` value (an enum's underlying number). A value without a name, reachable
// only through a cast, is the JSON library's error, as an unknown name is on reading: never "", which
// could not be read back.
template <typename Json>
void name_to_json(Json& j, std::string_view name, std::string_view kind, std::uint64_t value) {
    // before j is touched: a JSON value under construction is not destroyed when its to_json throws
    if (name.empty())
        throw Json::other_error::create(501, std::string(kind) + " value " + std::to_string(value) + " has no name", &j);
    j = std::string(name);
}

// Reads the name j holds and gives the value `find` has for it; a non-string, or a name `find` has no
// value for, is the JSON library's error.
template <typename Json, typename Find>
auto name_from_json(const Json& j, std::string_view kind, Find find) {
    const auto name = j.template get<std::string>();
    const auto found = find(std::string_view(name));
    if (!found) throw Json::other_error::create(501, "unknown " + std::string(kind) + " \"" + name + "\"", &j);
    return *found;
}

template <typename E, std::size_t N>
consteval EnumTable<E, N> enum_table(const std::pair<E, std::string_view> (&rows)[N]) {
    return EnumTable<E, N>(rows);
}

}  // namespace tessik_core::kit
