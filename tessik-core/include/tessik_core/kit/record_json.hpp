#pragma once
// The JSON form of a record a cache holds, for its cold tier: one compact object whose members are
// the record's, named alike, in the order listed (the order of the record's declaration, unless its
// form says otherwise). An absent optional member is null.
//     TESSIK_RECORD_JSON(UsbDevice, vendor_id, product_id, serial, name, device_class, connected_at)
// written in the record's namespace, after the record.
//
// Every record must read back as it was written: a NaN or infinite float member is written as the
// string "NaN", "Infinity" or "-Infinity" (JSON has no number for it), and a number its member cannot
// hold (out of the member's range, or a fraction for an integer) is an error on reading, never wrapped.
// An error names the member it arose in: "member \"id\": number -1 does not fit the member's type".
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tessik_core/kit/json_error.hpp"

namespace tessik_core::kit::record_json {

using Json = nlohmann::ordered_json;

template <typename T>
struct Shape {
    static constexpr bool optional = false, vector = false, array = false;
};
template <typename T>
struct Shape<std::optional<T>> {
    static constexpr bool optional = true, vector = false, array = false;
};
template <typename T>
struct Shape<std::vector<T>> {
    static constexpr bool optional = false, vector = true, array = false;
};
template <typename T, std::size_t N>
struct Shape<std::array<T, N>> {
    static constexpr bool optional = false, vector = false, array = true;
};

[[noreturn]] inline void refuse_type(const Json& j, const char* expected) {
    throw Json::type_error::create(302, std::string("type must be ") + expected + ", but is " + j.type_name(), &j);
}

[[noreturn]] inline void refuse_number(const Json& j) {
    throw Json::out_of_range::create(406, "number " + j.dump() + " does not fit the member's type", &j);
}

template <typename T>
T integer(const Json& j) {
    if (j.is_number_unsigned()) {
        if (auto n = j.get<std::uint64_t>(); std::in_range<T>(n)) return static_cast<T>(n);
    } else if (j.is_number_integer()) {
        if (auto n = j.get<std::int64_t>(); std::in_range<T>(n)) return static_cast<T>(n);
    } else if (j.is_number_float()) {
        // A whole number written with a fraction part is still that number; the bounds are exact in a double.
        const double d = j.get<double>();
        if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
            d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0)
            return static_cast<T>(d);
    } else {
        refuse_type(j, "number");
    }
    refuse_number(j);
}

template <typename T>
T floating(const Json& j) {
    if (j.is_number()) {
        const double d = j.get<double>();
        if (std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max())) return static_cast<T>(d);
        refuse_number(j);
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<T>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<T>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<T>::infinity();
    }
    refuse_type(j, "number");
}

template <typename T>
void write(Json& j, const T& v) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isfinite(v)) {
            j = v;
        } else {
            j = std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
        }
    } else if constexpr (Shape<T>::optional) {
        if (v) {
            write(j, *v);
        } else {
            j = nullptr;
        }
    } else if constexpr (Shape<T>::vector || Shape<T>::array) {
        j = Json::array();
        for (const auto& e : v) write(j.emplace_back(), e);
    } else {
        j = v;
    }
}

template <typename T>
void read(const Json& j, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        v = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        v = integer<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        v = floating<T>(j);
    } else if constexpr (Shape<T>::optional) {
        if (j.is_null()) {
            v.reset();
        } else {
            read(j, v.emplace());
        }
    } else if constexpr (Shape<T>::vector) {
        if (!j.is_array()) refuse_type(j, "array");
        v.clear();
        for (const auto& e : j) read(e, v.emplace_back());
    } else if constexpr (Shape<T>::array) {
        if (!j.is_array() || j.size() != v.size())
            refuse_type(j, ("array of " + std::to_string(v.size())).c_str());
        for (std::size_t i = 0; i < v.size(); ++i) read(j[i], v[i]);
    } else {
        j.get_to(v);
    }
}

// The error raised again, of the same kind and number, with the member's name before its text.
template <typename Error>
[[noreturn]] void rethrow_in_member(std::string_view member, const Error& e) {
    throw Error::create(e.id, "member \"" + std::string(member) + "\": " + std::string(kit::json_error_text(e)), nullptr);
}

template <typename Step>
void in_member(std::string_view member, Step step) {
    try {
        step();
    } catch (const Json::type_error& e) {
        rethrow_in_member(member, e);
    } catch (const Json::out_of_range& e) {
        rethrow_in_member(member, e);
    } catch (const Json::other_error& e) {
        rethrow_in_member(member, e);
    }
}

template <typename T>
void write_member(Json& object, const char* member, const T& v) {
    in_member(member, [&] { write(object[member], v); });
}

// A member missing is nlohmann's error, which already names it.
template <typename T>
void read_member(const Json& object, const char* member, T& v) {
    const Json& value = object.at(member);
    in_member(member, [&] { read(value, v); });
}

}  // namespace tessik_core::kit::record_json

// Optionals outside a record take the same forms and checks as inside one.
namespace nlohmann {
template <typename T>
struct adl_serializer<std::optional<T>> {
    static void to_json(::tessik_core::kit::record_json::Json& j, const std::optional<T>& value) {
        ::tessik_core::kit::record_json::Json whole;
        ::tessik_core::kit::record_json::write(whole, value);
        j = std::move(whole);
    }
    static void from_json(const ::tessik_core::kit::record_json::Json& j, std::optional<T>& value) {
        ::tessik_core::kit::record_json::read(j, value);
    }
};
}  // namespace nlohmann

#define TESSIK_RECORD_JSON_TO(member) \
    ::tessik_core::kit::record_json::write_member(nlohmann_json_whole, #member, nlohmann_json_t.member);
// An error on reading is nlohmann's, which the cache turns into an error value.
#define TESSIK_RECORD_JSON_FROM(member) \
    ::tessik_core::kit::record_json::read_member(nlohmann_json_j, #member, nlohmann_json_t.member);

// The object is built apart and moved in whole: a JSON value under construction whose to_json throws
// is never destroyed, so whatever had been written into it would leak.
#define TESSIK_RECORD_JSON(Type, ...)                                                      \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) { \
        nlohmann::ordered_json nlohmann_json_whole = nlohmann::ordered_json::object();     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TESSIK_RECORD_JSON_TO, __VA_ARGS__))      \
        nlohmann_json_j = std::move(nlohmann_json_whole);                                  \
    }                                                                                      \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(TESSIK_RECORD_JSON_FROM, __VA_ARGS__))    \
    }
