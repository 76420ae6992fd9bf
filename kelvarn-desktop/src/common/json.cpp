#include "common/json.hpp"

#include <charconv>
#include <cmath>

namespace app_lib::json {

namespace {

std::string dump_scalar(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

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
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ',';
                first = false;
                out += dump_scalar(Json(key));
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
