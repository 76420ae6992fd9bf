/*
 * Reads single arguments out of a call's payload and words the errors for them. The public readers
 * all go through find(), which tells three cases apart: an error for a bytes payload, a null
 * pointer for an absent key, and otherwise a pointer into the payload itself. Args keeps only a
 * view of the command name and a reference to the payload, so both must outlive it.
 */
#include "shell/args.hpp"

#include <fmt/format.h>

#include "common/json_read.hpp"

namespace app_lib::shell {

std::string invalid_type(const json::Json& found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", json::describe(found), expected);
}

std::string Args::error(std::string_view key, std::string_view reason) const {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason);
}

std::expected<const json::Json*, std::string> Args::find(std::string_view key) const {
    if (std::holds_alternative<Bytes>(payload_))
        return std::unexpected(error(key, fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command_, key)));
    const auto& object = std::get<json::Json>(payload_);
    // A payload such as null or an array is thus no error in itself: required readers report a
    // missing key, and optional_text gives none.
    if (!object.is_object()) return nullptr;  // no keys at all
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::expected<json::Json, std::string> Args::required_value(std::string_view key) const {
    auto value = find(key);
    if (!value) return std::unexpected(value.error());
    // Only an absent key fails here; a key whose value is JSON null is present and is returned as
    // null.
    if (!*value) return std::unexpected(error(key, fmt::format("command {} missing required key {}", command_, key)));
    return **value;
}

std::expected<std::string, std::string> Args::required_text(std::string_view key) const {
    auto value = find(key);
    if (!value) return std::unexpected(value.error());
    if (!*value) return std::unexpected(error(key, fmt::format("command {} missing required key {}", command_, key)));
    if (!(*value)->is_string()) return std::unexpected(error(key, invalid_type(**value, "a string")));
    return (*value)->get<std::string>();
}

std::expected<std::optional<std::string>, std::string> Args::optional_text(std::string_view key) const {
    auto value = find(key);
    if (!value) return std::unexpected(value.error());
    // The absent pointer is tested first, since is_null() would otherwise be called through a null
    // pointer.
    if (!*value || (*value)->is_null()) return std::optional<std::string>();
    if (!(*value)->is_string()) return std::unexpected(error(key, invalid_type(**value, "a string")));
    return std::optional<std::string>((*value)->get<std::string>());
}

}  // namespace app_lib::shell
