#pragma once
// Strict reading of JSON files and replies into records: one value with only JSON white space around it,
// members of a record named twice detected (the plain parser would silently keep the last one), and
// errors described the way the user-facing warnings quote them. Time and memory are linear in the text.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/json.hpp"

namespace app_lib::json {

using Path = std::vector<std::string>;  // object keys (array indices as decimal text) from the root

// Arrays and objects nested deeper than this are an error. Our files and replies nest a few levels;
// the limit keeps a hostile text from building a frame per byte.
inline constexpr std::size_t max_nesting = 256;

// The members that occurred more than once in their object, by the path of that object. Each path that
// holds one is stored once, as a step from its parent's path, so the index stays linear in the text
// however deep the duplicates are.
class DuplicateIndex {
public:
    using PathId = std::uint32_t;
    static constexpr PathId root = 0;

    // The id of the path `parent` followed by `step`, made on first use.
    PathId child(PathId parent, std::string step);
    void add(PathId object, std::string key);
    bool contains(const Path& object, std::string_view key) const;

private:
    using Step = std::pair<PathId, std::string>;  // a parent path and one key or index below it
    // The modules' seeded hash: the keys come from outside.
    struct StepHash {
        std::size_t operator()(const Step& s) const noexcept;
    };
    std::unordered_map<Step, PathId, StepHash> paths_;
    std::unordered_set<Step, StepHash> members_;
};

// Whether error descriptions may quote what the text holds. A file of secrets (a session token,
// password hashes, e-mails) is described by the position and the kind of fault alone, since its
// errors reach the log.
enum class Quoting { text, none };

struct Document {
    Json value;  // for a key named twice, the last value
    DuplicateIndex duplicates;
    std::string text;  // the text read, for the positions in error descriptions
    Quoting quoting = Quoting::text;

    bool duplicated(const Path& object, std::string_view key) const { return duplicates.contains(object, key); }
    // " at line L column C" of the value at `path` (for a key named twice, its last value), or with
    // `closing` of the bracket that ends it; empty when the path names no value.
    std::string position(const Path& path, bool closing = false) const;
    // describe(value), or only its kind when the document is not to be quoted.
    std::string describe(const Json& value) const;
};

std::expected<Document, std::string> parse_document(std::string_view text, Quoting quoting = Quoting::text);

// One value as the plain parser reads it (a key named twice keeps the last value), in time linear in
// the text; none when it is not valid JSON, nests too deep or has anything but white space after it.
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
// The same without the value: "null", "boolean", "integer", "string", "map", ...
std::string kind(const Json& value);

}  // namespace app_lib::json
