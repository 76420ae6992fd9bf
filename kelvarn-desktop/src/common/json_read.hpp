#pragma once
// Strict reading of JSON files and replies into records: one value with only JSON white space around it,
// members of a record named twice detected (the plain parser would silently keep the last one), and
// errors described the way the user-facing warnings quote them.
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.hpp"

namespace app_lib::json {

using Path = std::vector<std::string>;  // object keys (array indices as decimal text) from the root

struct Document {
    Json value;  // for a key named twice, the last value
    std::set<Path> duplicates;  // paths of members that occurred more than once in their object
    std::string text;  // the text read, for the positions in error descriptions

    bool duplicated(const Path& object, std::string_view key) const;
    // " at line L column C" of the value at `path` (for a key named twice, its last value), or with
    // `closing` of the bracket that ends it; empty when the path names no value.
    std::string position(const Path& path, bool closing = false) const;
};

std::expected<Document, std::string> parse_document(std::string_view text);

// One value as the plain parser reads it (a key named twice keeps the last value), in time linear in
// the text; none when it is not valid JSON.
std::optional<Json> parse_value(std::string_view text);

// Reads one record from an object (or from an array holding exactly its fields in declared order).
// The first failure is kept; later reads return empty values, so a record can be built in one
// expression and checked once.
class RecordReader {
public:
    RecordReader(const Document& doc, const Json& value, Path path, std::string_view record,
                 std::initializer_list<std::string_view> fields);

    std::string text(std::string_view key);
    std::optional<std::string> optional_text(std::string_view key);
    bool boolean(std::string_view key);
    std::uint64_t unsigned_integer(std::string_view key, std::uint64_t max, std::string_view type_name);

    bool ok() const { return !error_; }
    const std::string& error() const { return *error_; }

private:
    const Json* member(std::string_view key, bool required);
    // Keeps the first failure, naming the position of the member `key` (of the record when empty).
    void fail(std::string message, std::string_view key = {});

    const Document& doc_;
    Path path_;
    Path value_path_;  // where the record stands in the text
    std::vector<std::string_view> fields_;  // declared order, for positions in the array form
    Json positional_;  // the array form rewritten as an object
    const Json* object_ = nullptr;
    std::optional<std::string> error_;
};

// "null", "boolean `true`", "integer `5`", "string \"x\"", "map", ... as used in type errors.
std::string describe(const Json& value);

}  // namespace app_lib::json
