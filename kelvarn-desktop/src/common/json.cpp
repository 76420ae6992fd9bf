#include "common/json.hpp"

#include <charconv>
#include <cmath>

namespace app_lib::json {

namespace {

std::string dump_scalar(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Printable ASCII other than the quote and the backslash stands in a JSON string as it is; anything
// else goes through the library's escaping and its replacement of invalid UTF-8.
bool needs_escaping(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7f || c == '"' || c == '\\') return true;
    }
    return false;
}

void write_string(std::string& out, const std::string& text) {
    if (needs_escaping(text)) {
        out += dump_scalar(Json(text));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

template <typename Integer>
void write_integer(std::string& out, Integer n) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, end);
}

// Shortest text that reads back to the same double, in plain notation for ordinary magnitudes and
// with an unpadded exponent otherwise; an integral value keeps its ".0". Non-finite values are null.
void write_double(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[64];
    const double mag = std::fabs(d);
    const bool plain = mag == 0.0 || (mag >= 1e-5 && mag < 1e16);
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buf, ec == std::errc{} ? end : buf);
    if (plain) {
        if (text.find('.') == std::string::npos) text += ".0";
    } else if (auto e = text.find('e'); e != std::string::npos) {
        std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        if (mantissa.find('.') == std::string::npos) mantissa += ".0";
        const bool negative = exponent[0] == '-';
        exponent.erase(0, exponent.find_first_not_of("+-0"));
        text = mantissa + "e" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
    }
    out += text;
}

void write(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                write_string(out, key);
                out += ':';
                write(out, member);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ',';
                first = false;
                write(out, element);
            }
            out += ']';
            break;
        }
        case Json::value_t::number_float:
            write_double(out, value.get<double>());
            break;
        // The common scalars are written here: the library's dump builds a serializer for each.
        case Json::value_t::string:
            write_string(out, value.get_ref<const Json::string_t&>());
            break;
        case Json::value_t::number_integer:
            write_integer(out, value.get<Json::number_integer_t>());
            break;
        case Json::value_t::number_unsigned:
            write_integer(out, value.get<Json::number_unsigned_t>());
            break;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::null:
            out += "null";
            break;
        default:
            out += dump_scalar(value);
    }
}

}  // namespace

std::string compact(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

std::string pretty(const Json& value) { return value.dump(2, ' ', false, Json::error_handler_t::replace); }

}  // namespace app_lib::json
