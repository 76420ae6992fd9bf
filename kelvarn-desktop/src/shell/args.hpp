#pragma once
// Reading a command's arguments out of the call's payload, with the error texts the page receives.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "shell/invoke.hpp"

namespace app_lib::shell {

class Args {
public:
    Args(std::string_view command, const Payload& payload) : command_(command), payload_(payload) {}

    // Present, and a JSON string; passed on unchanged.
    std::expected<std::string, std::string> required_text(std::string_view key) const;
    // Missing or null is absent; a JSON string is passed on unchanged, the empty string included.
    std::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
    // Present (any JSON value); for arguments with a reader of their own.
    std::expected<json::Json, std::string> required_value(std::string_view key) const;

    // "invalid args `{key}` for command `{command}`: {reason}"
    std::string error(std::string_view key, std::string_view reason) const;
    std::string_view command() const { return command_; }

private:
    // The value under `key`: none when absent, an error for a bytes payload.
    std::expected<const json::Json*, std::string> find(std::string_view key) const;
    std::string_view command_;
    const Payload& payload_;
};

// "invalid type: {found}, expected {expected}", {found} describing the JSON value.
std::string invalid_type(const json::Json& found, std::string_view expected);

}  // namespace app_lib::shell
