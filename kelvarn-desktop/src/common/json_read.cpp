#include "common/json_read.hpp"

#include <fmt/format.h>

namespace app_lib::json {

namespace {

// Builds the value from parser events and remembers which members were named twice.
class Builder : public nlohmann::json_sax<Json> {
public:
    Document doc;
    std::string error;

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
        if (top.node->contains(k)) {
            Path p = path();
            p.push_back(k);
            doc.duplicates.insert(std::move(p));
        }
        top.key = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        auto bracket = what.find("] ");
        error = what.starts_with("[json.exception") && bracket != std::string::npos ? what.substr(bracket + 2) : what;
        return false;
    }

private:
    struct Frame {
        Json* node;
        std::string key;
    };

    Path path() const {
        Path p;
        for (std::size_t i = 1; i < stack_.size(); ++i) {
            const Frame& parent = stack_[i - 1];
            p.push_back(parent.node->is_array() ? std::to_string(parent.node->size() - 1) : parent.key);
        }
        return p;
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
        Json& slot = (*top.node)[top.key];
        slot = std::move(v);
        return &slot;
    }
    bool put(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json v) {
        stack_.push_back({place(std::move(v)), {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Frame> stack_;
};

std::string joined(std::initializer_list<std::string_view> names) {
    std::string out;
    for (auto n : names) out += fmt::format("{}`{}`", out.empty() ? "" : ", ", n);
    return out;
}

}  // namespace

bool Document::duplicated(const Path& object, std::string_view key) const {
    Path p = object;
    p.emplace_back(key);
    return duplicates.contains(p);
}

std::expected<Document, std::string> parse_document(std::string_view text) {
    // The plain parser skips a byte order mark; the files and replies hold nothing but the value.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::unexpected(std::string("parse error at line 1, column 1: syntax error while parsing value - "
                                           "invalid literal; last read: '\xEF'"));
    Builder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        return std::unexpected(std::string(e.what()));
    }
    if (!ok) return std::unexpected(builder.error.empty() ? std::string("invalid JSON") : builder.error);
    return std::move(builder.doc);
}

std::string describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return fmt::format("integer `{}`", compact(v));
        case Json::value_t::number_float: return fmt::format("floating point `{}`", compact(v));
        case Json::value_t::string: return fmt::format("string {}", compact(v));
        case Json::value_t::array: return "sequence";
        case Json::value_t::object: return "map";
        default: return "value";
    }
}

RecordReader::RecordReader(const Document& doc, const Json& value, Path path, std::string_view record,
                           std::initializer_list<std::string_view> fields)
    : doc_(doc), path_(std::move(path)) {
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
        fail(fmt::format("invalid type: {}, expected struct {}", describe(value), record));
    }
}

void RecordReader::fail(std::string message) {
    if (!error_) error_ = std::move(message);
}

const Json* RecordReader::member(std::string_view key, bool required) {
    if (error_) return nullptr;
    if (doc_.duplicated(path_, key)) {
        fail(fmt::format("duplicate field `{}`", key));
        return nullptr;
    }
    auto it = object_->find(key);
    if (it == object_->end()) {
        if (required) fail(fmt::format("missing field `{}`", key));
        return nullptr;
    }
    return &*it;
}

std::string RecordReader::text(std::string_view key) {
    const Json* v = member(key, true);
    if (!v) return {};
    if (!v->is_string()) {
        fail(fmt::format("invalid type: {}, expected a string", describe(*v)));
        return {};
    }
    return v->get<std::string>();
}

std::optional<std::string> RecordReader::optional_text(std::string_view key) {
    const Json* v = member(key, false);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) {
        fail(fmt::format("invalid type: {}, expected a string", describe(*v)));
        return std::nullopt;
    }
    return v->get<std::string>();
}

bool RecordReader::boolean(std::string_view key) {
    const Json* v = member(key, true);
    if (!v) return false;
    if (!v->is_boolean()) {
        fail(fmt::format("invalid type: {}, expected a boolean", describe(*v)));
        return false;
    }
    return v->get<bool>();
}

std::uint64_t RecordReader::unsigned_integer(std::string_view key, std::uint64_t max, std::string_view type_name) {
    const Json* v = member(key, true);
    if (!v) return 0;
    if (v->is_number_integer() && !v->is_number_unsigned()) {
        fail(fmt::format("invalid value: {}, expected {}", describe(*v), type_name));
        return 0;
    }
    if (!v->is_number_unsigned()) {
        fail(fmt::format("invalid type: {}, expected {}", describe(*v), type_name));
        return 0;
    }
    auto n = v->get<std::uint64_t>();
    if (n > max) {
        fail(fmt::format("invalid value: {}, expected {}", describe(*v), type_name));
        return 0;
    }
    return n;
}

}  // namespace app_lib::json
