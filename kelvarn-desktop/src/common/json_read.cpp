#include "common/json_read.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include <tessik_core/kit/hash.hpp>
#include <tessik_core/kit/json_error.hpp>

namespace app_lib::json {

namespace {

// `at` moved back to the start of the character it falls in: a UTF-8 sequence, or the "<U+XXXX>" the
// parser writes for a control character.
std::size_t character_start(std::string_view t, std::size_t at) {
    for (std::size_t back = 1; back < 8 && back <= at; ++back)
        if (std::size_t j = at - back; t.substr(j, 3) == "<U+" && t.substr(j + 7, 1) == ">") return j;
    for (int i = 0; i < 3 && at > 0 && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80; ++i) --at;
    return at;
}

// Where the parser quotes the token it stopped in: the start of the lead before it and of the token.
std::optional<std::pair<std::size_t, std::size_t>> quoted_token(std::string_view message, std::string_view token) {
    for (std::string_view lead : {"; last read: '", " parsing '"}) {
        std::size_t at = message.find(lead);
        if (at == std::string_view::npos) continue;
        std::size_t begin = at + lead.size();
        if (message.substr(begin, token.size()) != token || message.substr(begin + token.size(), 1) != "'") continue;
        return std::pair{at, begin};
    }
    return std::nullopt;
}

// The parser quotes the token it stopped in, which can be as long as the text (a broken literal takes
// in the literals and white space before it): keep its first and last few characters, the last being
// where it stopped. Without quoting, the token and its lead go: what the text holds may be a secret.
std::string with_token_cut(std::string message, std::string_view token, Quoting quoting) {
    constexpr std::size_t kEnd = 16;  // bytes kept at each end, give or take a character
    auto quoted = quoted_token(message, token);
    if (!quoted) return message;
    auto [lead, begin] = *quoted;
    if (quoting == Quoting::none) return message.erase(lead, begin - lead + token.size() + 1);
    if (token.size() <= 2 * kEnd + 8) return message;
    std::string cut = fmt::format("{}...{}", token.substr(0, character_start(token, kEnd)),
                                  token.substr(character_start(token, token.size() - kEnd)));
    return message.replace(begin, token.size(), cut);
}

// Builds the value from parser events and remembers which members were named twice.
class Builder : public nlohmann::json_sax<Json> {
public:
    Builder(bool keep_duplicates, Quoting quoting) : keep_duplicates_(keep_duplicates) { doc.quoting = quoting; }
    Document doc;
    std::string error;
    std::size_t error_offset = 0;  // the bytes read when the parser gave up
    bool too_deep = false;

    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool v) override { return put(Json(v)); }
    bool number_integer(number_integer_t v) override { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
    bool string(string_t& v) override { return put(Json(std::move(v))); }
    bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        Frame& top = stack_.back();
        top.slot = slot_of(top, k);
        if (top.slot < top.node->size() && keep_duplicates_) doc.duplicates.add(path_id(stack_.size() - 1), k);
        top.key = k;
        return true;
    }
    bool parse_error(std::size_t offset, const std::string& token, const nlohmann::detail::exception& ex) override {
        error = with_token_cut(std::string(tessik_core::kit::json_error_text(ex)), token, doc.quoting);
        error_offset = offset;
        return false;
    }

private:
    static constexpr DuplicateIndex::PathId kNoId = ~DuplicateIndex::PathId{0};

    // Objects of up to this many members find a key by scanning their own members.
    static constexpr std::size_t kScannedMembers = 16;

    struct Frame {
        Json* node;
        std::string key;
        std::size_t slot = 0;  // where the member named by `key` stands in the object
        // Each key's place in an object past kScannedMembers, where a scan would make reading the object
        // quadratic in its members. Seeded: the keys come from outside.
        std::optional<tessik_core::kit::Map<std::string, std::size_t>> members;
        DuplicateIndex::PathId path = kNoId;  // made only once a member below is named twice
    };

    // The place of `key` in the object of `frame`: where it stands already, or past the last member.
    static std::size_t slot_of(Frame& frame, const std::string& key) {
        const auto& object = frame.node->get_ref<const Json::object_t&>();
        if (!frame.members && object.size() < kScannedMembers) {
            auto same = std::find_if(object.begin(), object.end(), [&](const auto& m) { return m.first == key; });
            return static_cast<std::size_t>(same - object.begin());
        }
        if (!frame.members) {
            frame.members.emplace();
            for (auto m = object.begin(); m != object.end(); ++m)
                frame.members->emplace(m->first, static_cast<std::size_t>(m - object.begin()));
        }
        return frame.members->try_emplace(key, object.size()).first->second;
    }

    DuplicateIndex::PathId path_id(std::size_t level) {
        Frame& frame = stack_[level];
        if (frame.path != kNoId) return frame.path;
        if (level == 0) return frame.path = DuplicateIndex::root;
        const Frame& parent = stack_[level - 1];
        std::string step = parent.node->is_array() ? std::to_string(parent.node->size() - 1) : parent.key;
        return frame.path = doc.duplicates.child(path_id(level - 1), std::move(step));
    }

    Json* place(Json v) {
        if (stack_.empty()) {
            doc.value = std::move(v);
            return &doc.value;
        }
        Frame& top = stack_.back();
        if (top.node->is_array()) {
            top.node->push_back(std::move(v));
            return &top.node->back();
        }
        // A key named again keeps its first place and takes the last value, as the plain parser does.
        auto& members = top.node->get_ref<Json::object_t&>();
        if (top.slot == members.size()) {
            members.Container::emplace_back(top.key, std::move(v));
            return &members.back().second;
        }
        Json& slot = (members.begin() + static_cast<std::ptrdiff_t>(top.slot))->second;
        slot = std::move(v);
        return &slot;
    }
    bool put(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json v) {
        if (stack_.size() == max_nesting) {
            too_deep = true;
            return false;
        }
        stack_.push_back({place(std::move(v)), {}, 0, std::nullopt, kNoId});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    bool keep_duplicates_;
    std::vector<Frame> stack_;
};

// Walking text already known to be valid JSON, by byte offset.
std::size_t skip_space(std::string_view t, std::size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

std::size_t skip_string(std::string_view t, std::size_t i) {
    for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
    return i + 1;
}

std::size_t skip_value(std::string_view t, std::size_t i) {
    if (t[i] == '"') return skip_string(t, i);
    if (t[i] == '{' || t[i] == '[') {
        int depth = 0;
        while (i < t.size()) {
            char c = t[i];
            if (c == '"') {
                i = skip_string(t, i);
                continue;
            }
            ++i;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) break;
        }
        return i;
    }
    while (i < t.size() && t[i] != ',' && t[i] != ']' && t[i] != '}' && t[i] != ' ' && t[i] != '\t' &&
           t[i] != '\n' && t[i] != '\r')
        ++i;
    return i;
}

// The offset of the value named by `step` inside the object or array starting at `at`.
std::optional<std::size_t> child(std::string_view t, std::size_t at, const std::string& step) {
    bool object = t[at] == '{';
    std::optional<std::size_t> found;
    std::size_t index = 0;
    for (std::size_t i = skip_space(t, at + 1); i < t.size() && t[i] != '}' && t[i] != ']';) {
        bool match = false;
        if (object) {
            std::size_t key_end = skip_string(t, i);
            match = Json::parse(t.substr(i, key_end - i)).get<std::string>() == step;
            i = skip_space(t, skip_space(t, key_end) + 1);  // past the colon
        } else {
            match = std::to_string(index++) == step;
        }
        if (match) found = i;  // the last occurrence of a key is the one kept
        i = skip_space(t, skip_value(t, i));
        if (i < t.size() && t[i] == ',') i = skip_space(t, i + 1);
    }
    return found;
}

// " at line L column C" in the descriptions of records, "line L, column C" in those of the parser.
std::pair<std::size_t, std::size_t> line_column(std::string_view t, std::size_t at) {
    std::size_t line_start = t.rfind('\n', at);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    return {line, line_start == std::string_view::npos ? at + 1 : at - line_start};
}

// The bracket that opens the first level past the limit; the text before it is valid JSON.
std::size_t too_deep_at(std::string_view t) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '"') {
            i = skip_string(t, i) - 1;
        } else if (c == '{' || c == '[') {
            if (++depth > max_nesting) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return t.size();
}

// Parses `text` whole into `builder`; the error description on failure.
std::optional<std::string> parse_into(std::string_view text, Builder& builder) {
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    if (builder.too_deep) {
        auto [line, column] = line_column(text, too_deep_at(text));
        return fmt::format("parse error at line {}, column {}: nesting deeper than {} levels of arrays and objects",
                           line, column, max_nesting);
    }
    if (!ok && builder.error.empty()) return std::string("invalid JSON");
    if (!ok && builder.error.starts_with("parse error")) return builder.error;
    if (!ok) {
        // A number too large for a double is the one error the parser gives without its place.
        auto [line, column] = line_column(text, builder.error_offset ? builder.error_offset - 1 : 0);
        return fmt::format("parse error at line {}, column {}: {}", line, column, builder.error);
    }
    // The parser takes a NUL byte for the end of the input; after a whole value it is trailing text.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        auto [line, column] = line_column(text, nul);
        return fmt::format("parse error at line {}, column {}: syntax error while parsing value - unexpected NUL "
                           "byte; expected end of input",
                           line, column);
    }
    return std::nullopt;
}

std::string joined(std::initializer_list<std::string_view> names) {
    std::string out;
    for (auto n : names) out += fmt::format("{}`{}`", out.empty() ? "" : ", ", n);
    return out;
}

}  // namespace

std::size_t DuplicateIndex::StepHash::operator()(const Step& s) const noexcept {
    return tessik_core::kit::SeededHash{}(s);
}

DuplicateIndex::PathId DuplicateIndex::child(PathId parent, std::string step) {
    auto next = static_cast<PathId>(paths_.size() + 1);
    return paths_.try_emplace(Step{parent, std::move(step)}, next).first->second;
}

void DuplicateIndex::add(PathId object, std::string key) { members_.insert(Step{object, std::move(key)}); }

bool DuplicateIndex::contains(const Path& object, std::string_view key) const {
    if (members_.empty()) return false;
    PathId at = root;
    for (const std::string& step : object) {
        auto it = paths_.find(Step{at, step});
        if (it == paths_.end()) return false;
        at = it->second;
    }
    return members_.contains(Step{at, std::string(key)});
}

std::string Document::position(const Path& path, bool closing) const {
    std::string_view t = text;
    std::size_t at = skip_space(t, 0);
    if (at >= t.size()) return {};
    for (const std::string& step : path) {
        if (t[at] != '{' && t[at] != '[') return {};
        auto next = child(t, at, step);
        if (!next) return {};
        at = *next;
    }
    if (closing) at = skip_value(t, at) - 1;
    auto [line, column] = line_column(t, at);
    return fmt::format(" at line {} column {}", line, column);
}

std::expected<Document, std::string> parse_document(std::string_view text, Quoting quoting) {
    // The plain parser skips a byte order mark; the files and replies hold nothing but the value.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::unexpected(with_token_cut("parse error at line 1, column 1: syntax error while parsing value - "
                                              "invalid literal; last read: '\xEF'",
                                              "\xEF", quoting));
    Builder builder(true, quoting);
    if (auto error = parse_into(text, builder)) return std::unexpected(std::move(*error));
    builder.doc.text = std::string(text);
    return std::move(builder.doc);
}

std::optional<Json> parse_value(std::string_view text) {
    Builder builder(false, Quoting::text);
    if (parse_into(text, builder)) return std::nullopt;
    return std::move(builder.doc.value);
}

std::string kind(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer";
        case Json::value_t::number_float: return "floating point";
        case Json::value_t::string: return "string";
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "value";
    }
}

std::string describe(const Json& v) {
    if (v.is_boolean() || v.is_number()) return fmt::format("{} `{}`", kind(v), compact(v));
    if (v.is_string()) return fmt::format("{} {}", kind(v), compact(v));
    return kind(v);
}

std::string Document::describe(const Json& v) const { return quoting == Quoting::text ? json::describe(v) : kind(v); }

RecordReader::RecordReader(const Document& doc, const Json& value, Path path, std::string_view record,
                           std::initializer_list<std::string_view> fields)
    : doc_(doc), path_(std::move(path)), value_path_(path_), fields_(fields) {
    if (value.is_object()) {
        object_ = &value;
    } else if (value.is_array() && value.size() == fields.size()) {
        positional_ = Json::object();
        std::size_t i = 0;
        for (auto name : fields) positional_[std::string(name)] = value[i++];
        object_ = &positional_;
        path_.push_back("\x01positional");  // positional values are never duplicates
    } else if (value.is_array()) {
        fail(fmt::format("invalid length {}, expected struct {} with {} elements ({})", value.size(), record,
                         fields.size(), joined(fields)));
    } else {
        fail(fmt::format("invalid type: {}, expected struct {}", doc_.describe(value), record));
    }
}

void RecordReader::fail(std::string message, std::string_view key) {
    if (error_) return;
    Path at = value_path_;
    if (!key.empty() && !positional_.is_null()) {
        auto field = std::find(fields_.begin(), fields_.end(), key);
        at.push_back(std::to_string(field - fields_.begin()));
    } else if (!key.empty()) {
        at.emplace_back(key);
    }
    error_ = std::move(message) + doc_.position(at);
}

const Json* RecordReader::member(std::string_view key, bool required) {
    if (error_) return nullptr;
    if (doc_.duplicated(path_, key)) {
        fail(fmt::format("duplicate field `{}`", key), key);
        return nullptr;
    }
    auto it = object_->find(key);
    if (it == object_->end()) {
        // a missing member is placed at the end of its record
        if (required && !error_) error_ = fmt::format("missing field `{}`", key) + doc_.position(value_path_, true);
        return nullptr;
    }
    return &*it;
}

std::string RecordReader::text(std::string_view key) {
    const Json* v = member(key, true);
    if (!v) return {};
    if (!v->is_string()) {
        fail(fmt::format("invalid type: {}, expected a string", doc_.describe(*v)), key);
        return {};
    }
    return v->get<std::string>();
}

std::optional<std::string> RecordReader::optional_text(std::string_view key) {
    const Json* v = member(key, false);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) {
        fail(fmt::format("invalid type: {}, expected a string", doc_.describe(*v)), key);
        return std::nullopt;
    }
    return v->get<std::string>();
}

bool RecordReader::boolean(std::string_view key) {
    const Json* v = member(key, true);
    if (!v) return false;
    if (!v->is_boolean()) {
        fail(fmt::format("invalid type: {}, expected a boolean", doc_.describe(*v)), key);
        return false;
    }
    return v->get<bool>();
}

std::uint64_t RecordReader::unsigned_integer(std::string_view key, std::uint64_t max, std::string_view type_name) {
    const Json* v = member(key, true);
    if (!v) return 0;
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        fail(fmt::format("invalid value: {}, expected {}", doc_.describe(*v), type_name), key);
        return 0;
    }
    if (!v->is_number_unsigned()) {
        fail(fmt::format("invalid type: {}, expected {}", doc_.describe(*v), type_name), key);
        return 0;
    }
    auto n = v->get<std::uint64_t>();
    if (n > max) {
        fail(fmt::format("invalid value: {}, expected {}", doc_.describe(*v), type_name), key);
        return 0;
    }
    return n;
}

}  // namespace app_lib::json
