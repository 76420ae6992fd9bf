#include "oauth/oauth_login.hpp"

#include <fmt/format.h>

#include "oauth/browser.hpp"

namespace app_lib::oauth {

namespace {
auth::AuthResult failed(std::string message) { return auth::AuthResult{false, std::move(message), auth::AuthState::signed_out()}; }
}  // namespace

auth::AuthResult oauth_login(auth::UserStore& store, OAuthProvider provider, std::string_view builtin_server_url,
                             const OAuthOptions& options) {
    return server_oauth(store, config::TessikConfig::load(builtin_server_url), provider, options);
}

auth::AuthResult server_oauth(auth::UserStore& store, const config::TessikConfig& config, OAuthProvider provider,
                              const OAuthOptions& options) {
    std::string base = config::without_trailing_slashes(config.server_url);
    std::string timed_out = fmt::format("{} sign-in timed out or failed", path_word(provider));

    auto port = find_open_port();
    if (!port) return failed(timed_out);
    std::string state = new_state();
    std::string url = fmt::format("{}/auth/{}?callback_port={}&state={}", base, path_word(provider), *port, state);
    if (!open_in_browser(url)) return failed("Failed to open browser");

    auto result = wait_for_oauth_redirect(*port, state, options.redirect_limit);
    if (!result) return failed(timed_out);
    std::string name = result->name.empty() ? result->email : result->name;
    return store.oauth_login(result->email, name, result->provider);
}

}  // namespace app_lib::oauth
