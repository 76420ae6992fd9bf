#pragma once
// Provider sign-in through a loopback redirect: the browser goes to the account server's provider page
// naming a local port; the account server sends it back there with the user's e-mail and name.
//
// Command `oauth_login`: argument `provider` (JSON: "Google" or "GitHub", or {"Google": null}; read with
// provider_from_json, whose error is the argument error's reason); runs as a task, blocking for as long
// as the browser round trip takes (at most the redirect limit, 120 s); replies AuthResult.
#include <chrono>
#include <string_view>

#include "auth/records.hpp"
#include "auth/user_store.hpp"
#include "config/tessik_config.hpp"
#include "oauth/provider.hpp"
#include "oauth/redirect_listener.hpp"

namespace app_lib::oauth {

struct OAuthOptions {
    std::chrono::milliseconds redirect_limit = kRedirectLimit;
};

// Loads the settings afresh (with the built-in account-server address), then runs server_oauth.
auth::AuthResult oauth_login(auth::UserStore& store, OAuthProvider provider, std::string_view builtin_server_url,
                             const OAuthOptions& options = {});

auth::AuthResult server_oauth(auth::UserStore& store, const config::TessikConfig& config, OAuthProvider provider,
                              const OAuthOptions& options = {});

}  // namespace app_lib::oauth
