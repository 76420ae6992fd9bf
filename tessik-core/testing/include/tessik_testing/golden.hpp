#pragma once
// Golden text fixtures for built-in tables: one row a line, fields apart by a tab, under a
// "[table]" heading per table. A test turns each table into rows with `row(...)` and compares every
// table of a fixture in one call; a failure names each differing row with what was expected and got.
//
// A fixture is written by hand from the values the module must have, never from the code's own table.
// To see what the code has (for example to start a fixture, then check it field by field), run the
// test with TESSIK_GOLDEN_WRITE=<dir>: it also writes <dir>/<fixture name> from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace golden {

// Text as one field: backslash, tab, line breaks and other control bytes escaped, so a row stays one
// line and its fields stay apart; an empty text is "" so that it is not mistaken for a missing field.
inline std::string text(std::string_view s) {
    if (s.empty()) return "\"\"";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += fmt::format("\\x{:02x}", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

template <typename T>
std::string field(const T& v);

namespace detail {
template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};
}  // namespace detail

// One field: texts escaped, booleans as true/false, numbers as their shortest exact text, an absent
// optional as "-", an enumeration as its number (give its name where the library has one).
template <typename T>
std::string field(const T& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return text(std::string_view(v));
    } else if constexpr (std::is_same_v<U, char>) {
        return text(std::string_view(&v, 1));
    } else if constexpr (std::is_floating_point_v<U>) {
        return fmt::format("{}", v);
    } else if constexpr (std::is_enum_v<U>) {
        return fmt::format("{}", static_cast<std::underlying_type_t<U>>(v));
    } else if constexpr (std::is_arithmetic_v<U>) {
        return fmt::format("{}", v);
    } else if constexpr (detail::is_optional<U>::value) {
        return v ? field(*v) : std::string("-");
    } else {
        static_assert(!sizeof(U), "golden::field: give this type as text");
    }
}

// A row of fields, apart by tabs.
template <typename... F>
std::string row(const F&... fields) {
    std::string out;
    bool first = true;
    ((out += first ? "" : "\t", out += field(fields), first = false), ...);
    return out;
}

// The row of a one-field table: the element itself as its field.
struct OneField {
    template <typename T>
    std::string operator()(const T& v) const {
        return row(v);
    }
};

// Every table of one fixture, in the order they were added.
class Tables {
public:
    // Appends a row to a table, starting the table at its first row.
    Tables& add(std::string_view table, std::string row) {
        rows_for(table).push_back(std::move(row));
        return *this;
    }
    // One row per element of a range, made by `to_row` (by default the element as the one field).
    template <typename Range, typename ToRow = OneField>
    Tables& add_all(std::string_view table, const Range& range, ToRow to_row = {}) {
        auto& rows = rows_for(table);
        for (const auto& e : range) rows.push_back(to_row(e));
        return *this;
    }
    // One row per element of an unordered set or map, in the elements' sorted order.
    template <typename Set, typename ToRow = OneField>
    Tables& add_sorted(std::string_view table, const Set& set, ToRow to_row = {}) {
        std::vector<typename Set::value_type> sorted(set.begin(), set.end());
        std::sort(sorted.begin(), sorted.end());
        return add_all(table, sorted, to_row);
    }
    const std::vector<std::pair<std::string, std::vector<std::string>>>& tables() const { return tables_; }

private:
    std::vector<std::string>& rows_for(std::string_view table) {
        for (auto& [name, rows] : tables_) {
            if (name == table) return rows;
        }
        return tables_.emplace_back(std::string(table), std::vector<std::string>{}).second;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> tables_;
};

namespace detail {
inline std::string render(const Tables& t) {
    std::string out;
    for (const auto& [name, rows] : t.tables()) {
        out += "[" + name + "]\n";
        for (const auto& r : rows) out += r + "\n";
    }
    return out;
}

// Tables of a fixture text; lines starting with '#' and empty lines are not rows.
inline std::vector<std::pair<std::string, std::vector<std::string>>> parse(std::istream& in, std::string& error) {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            out.emplace_back(line.substr(1, line.size() - 2), std::vector<std::string>{});
        } else if (out.empty()) {
            error = fmt::format("line {}: a row before the first [table] heading", number);
            return out;
        } else {
            out.back().second.push_back(line);
        }
    }
    return out;
}
}  // namespace detail

// Compares every table with the fixture of that name in the directory TESSIK_FIXTURE_DIR (ctest sets
// it for every test): the same tables in the same order, each with the same rows in the same order.
inline void expect_fixture(const Tables& got, const std::string& fixture) {
    const char* fixtures = std::getenv("TESSIK_FIXTURE_DIR");
    if (!fixtures || !*fixtures) {
        ADD_FAILURE() << "TESSIK_FIXTURE_DIR is not set: run the test through ctest, or set it to the fixtures' directory";
        return;
    }
    const std::filesystem::path path = std::filesystem::path(fixtures) / fixture;
    if (const char* dir = std::getenv("TESSIK_GOLDEN_WRITE"); dir && *dir) {
        const auto out_path = std::filesystem::path(dir) / std::filesystem::path(fixture).filename();
        std::ofstream(out_path, std::ios::binary) << detail::render(got);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read the fixture " << path;
        return;
    }
    std::string error;
    const auto want = detail::parse(in, error);
    if (!error.empty()) {
        ADD_FAILURE() << path << ": " << error;
        return;
    }
    std::ostringstream diff;
    std::size_t differences = 0;
    const auto note = [&](const std::string& s) {
        if (++differences <= 60) diff << s << "\n";
    };
    std::map<std::string, const std::vector<std::string>*> got_by_name;
    for (const auto& [name, rows] : got.tables()) got_by_name[name] = &rows;
    std::vector<std::string> want_names;
    for (const auto& [name, rows] : want) {
        want_names.push_back(name);
        const auto it = got_by_name.find(name);
        if (it == got_by_name.end()) {
            note(fmt::format("[{}]: in the fixture, not in the code", name));
            continue;
        }
        const auto& have = *it->second;
        for (std::size_t i = 0; i < std::max(rows.size(), have.size()); ++i) {
            const std::string expected = i < rows.size() ? rows[i] : "(no row: the fixture ends here)";
            const std::string actual = i < have.size() ? have[i] : "(no row: the code's table ends here)";
            if (expected != actual) {
                note(fmt::format("[{}] row {}:\n  expected: {}\n  got:      {}", name, i + 1, expected, actual));
            }
        }
    }
    for (const auto& [name, rows] : got.tables()) {
        if (std::find(want_names.begin(), want_names.end(), name) == want_names.end()) {
            note(fmt::format("[{}]: in the code ({} rows), not in the fixture", name, rows.size()));
        }
    }
    if (differences > 0) {
        ADD_FAILURE() << path.filename().string() << ": " << differences << " difference(s)\n"
                      << diff.str() << (differences > 60 ? "...\n" : "");
    }
}

}  // namespace golden
