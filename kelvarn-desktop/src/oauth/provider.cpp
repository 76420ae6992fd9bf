/*
 * Turns the sign-in command's JSON argument into a provider, and a provider into its lower-case
 * word. Both accepted JSON forms go through by_name, so they share one exact, case-sensitive
 * spelling: "Google" passes, "google" is an unknown variant.
 */
#include "oauth/provider.hpp"

#include <optional>

#include "common/json_read.hpp"

namespace app_lib::oauth {

namespace {

std::optional<OAuthProvider> by_name(std::string_view name) {
    if (name == "Google") return OAuthProvider::Google;
    if (name == "GitHub") return OAuthProvider::GitHub;
    return std::nullopt;
}

std::string unknown_variant(std::string_view name) {
    return "unknown variant `" + std::string(name) + "`, expected `Google` or `GitHub`";
}

}  // namespace

std::string_view path_word(OAuthProvider provider) {
    // Whatever is not Google gives "github", so a new provider needs its own case here.
    return provider == OAuthProvider::Google ? "google" : "github";
}

std::expected<OAuthProvider, std::string> provider_from_json(const json::Json& value) {
    if (value.is_string()) {
        auto name = value.get<std::string>();
        if (auto p = by_name(name)) return *p;
        return std::unexpected(unknown_variant(name));
    }
    if (value.is_object()) {
        // Also keeps an empty object away from the begin() below.
        if (value.size() != 1) return std::unexpected(std::string("invalid value: map, expected map with a single key"));
        auto member = value.begin();
        const std::string& name = member.key();
        const json::Json& inner = member.value();
        auto p = by_name(name);
        // The name is judged before its value: {"X": 1} is reported as an unknown variant.
        if (!p) return std::unexpected(unknown_variant(name));
        if (!inner.is_null()) return std::unexpected("invalid type: " + json::describe(inner) + ", expected unit variant");
        return *p;
    }
    return std::unexpected("invalid type: " + json::describe(value) + ", expected enum OAuthProvider");
}

}  // namespace app_lib::oauth
