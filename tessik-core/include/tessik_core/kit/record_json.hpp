#pragma once
// The JSON form of a record a cache holds, for its cold tier: one compact object whose members are
// the record's, named alike, in the order listed (the order of the record's declaration, unless its
// form says otherwise). An absent optional member is null.
//     TESSIK_RECORD_JSON(UsbDevice, vendor_id, product_id, serial, name, device_class, connected_at)
// written in the record's namespace, after the record.
#include <optional>

#include <nlohmann/json.hpp>

namespace nlohmann {
template <typename T>
struct adl_serializer<std::optional<T>> {
    template <typename Json>
    static void to_json(Json& j, const std::optional<T>& value) {
        if (value) {
            j = *value;
        } else {
            j = nullptr;
        }
    }
    template <typename Json>
    static void from_json(const Json& j, std::optional<T>& value) {
        if (j.is_null()) {
            value = std::nullopt;
        } else {
            value = j.template get<T>();
        }
    }
};
}  // namespace nlohmann

// A member missing on reading throws nlohmann's error, which the cache turns into an error value.
#define TESSIK_RECORD_JSON(Type, ...)                                                      \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) { \
        nlohmann_json_j = nlohmann::ordered_json::object();                                \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))           \
    }                                                                                      \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM, __VA_ARGS__))         \
    }
