#pragma once
// The identity providers offered for sign-in.
#include <expected>
#include <string>
#include <string_view>

#include "common/json.hpp"

namespace app_lib::oauth {

enum class OAuthProvider { Google, GitHub };

// "google" or "github": the word in the browser address and in the failure message.
std::string_view path_word(OAuthProvider provider);

// The command argument: exactly "Google" or "GitHub", or a one-member object {"Google": null}.
// The error is the reason the dispatcher quotes in its argument error.
std::expected<OAuthProvider, std::string> provider_from_json(const json::Json& value);

}  // namespace app_lib::oauth
