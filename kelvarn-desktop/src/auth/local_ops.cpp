// The store operations that need no network: account state, profile edit, sign-out, and recording
// an account that the account server or an identity provider has vouched for.
#include <mutex>

#include <fmt/format.h>

#include "auth/ids.hpp"
#include "auth/user_store.hpp"
#include "common/text.hpp"

namespace app_lib::auth {

namespace {

constexpr std::string_view kSignOutNotKept =
    "You are signed out until Kelvarn closes, but the sign-out could not be kept on this computer: Kelvarn will "
    "sign you in again the next time it starts.";
// When the session left on disk is another account's, as after a sign-in that could not be kept.
constexpr std::string_view kSignOutNotKeptFor =
    "You are signed out, but the sign-out could not be kept on this computer: Kelvarn will sign {} in the next "
    "time it starts.";

constexpr std::string_view kProfileNotSaved =
    "Profile could not be saved on this computer; the change lasts only until Kelvarn closes";

StoredUser new_user(std::string email, std::string name, std::optional<std::string> company, std::string password_hash) {
    return StoredUser{new_uuid(),     std::move(email), std::move(name), std::move(company), std::move(password_hash),
                      "",             rfc3339_now(),    0,               1,                  0,
                      std::nullopt};
}

// A blank company means none.
std::optional<std::string> trimmed_company(const std::optional<std::string>& company) {
    if (!company) return std::nullopt;
    auto t = text::trim(*company);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

}  // namespace

AuthState UserStore::get_auth_state() const {
    std::shared_lock session_lock(session_lock_);  // session before users
    if (!session_) return signed_out_state();
    std::shared_lock users_lock(users_lock_);
    auto it = users_.find(session_->email);
    if (it == users_.end()) return AuthState::signed_out();
    return AuthState{true, UserProfile::of(it->second), session_->token, std::nullopt};
}

AuthResult UserStore::update_profile(const std::optional<std::string>& name, const std::optional<std::string>& company) {
    bool updated = false;
    {
        std::shared_lock session_lock(session_lock_);  // session before users
        if (session_) {
            std::unique_lock users_lock(users_lock_);
            if (auto it = users_.find(session_->email); it != users_.end()) {
                if (name) {
                    if (auto t = text::trim(*name); !t.empty()) it->second.name = std::string(t);
                }
                if (company) it->second.company = trimmed_company(company);
                updated = true;
            }
        }
    }
    if (!updated) return AuthResult{false, "Not logged in", get_auth_state()};
    if (!save_users()) return AuthResult{false, std::string(kProfileNotSaved), get_auth_state()};
    return AuthResult{true, "Profile updated", get_auth_state()};
}

AuthState UserStore::signed_out_state() const {
    AuthState state = AuthState::signed_out();
    state.notice = sign_out_notice_;
    return state;
}

AuthState UserStore::logout() {
    std::optional<std::string> leaving;
    {
        std::unique_lock lock(session_lock_);
        if (session_) leaving = session_->email;
        session_.reset();
    }
    // Kept when the next start signs nobody in: written as null, removed, or naming nobody it can sign in.
    const auto next = save_session() ? std::nullopt : remove_session_left();
    std::unique_lock lock(session_lock_);
    sign_out_notice_.reset();
    if (next)
        sign_out_notice_ = next == leaving ? std::string(kSignOutNotKept) : fmt::format(kSignOutNotKeptFor, *next);
    return signed_out_state();
}

bool UserStore::cache_user(std::string_view email, std::string_view name, const std::optional<std::string>& company) {
    {
        std::unique_lock lock(users_lock_);
        if (auto it = users_.find(std::string(email)); it != users_.end()) {
            if (!name.empty()) it->second.name = std::string(name);
        } else {
            users_.emplace(std::string(email),
                           new_user(std::string(email), std::string(name), trimmed_company(company), ""));
        }
    }
    return save_users();
}

AuthResult UserStore::oauth_login(std::string_view email, std::string_view name, std::string_view provider) {
    std::string key = text::to_lower(text::trim(email));
    {
        std::unique_lock lock(users_lock_);
        if (!users_.contains(key))
            users_.emplace(key, new_user(key, std::string(text::trim(name)), std::nullopt,
                                         "oauth:" + text::to_lower(provider)));
    }
    // Saved or not, the reply says what the next start reads.
    static_cast<void>(save_users());
    return start_session(key, "Signed in with " + std::string(provider));
}

}  // namespace app_lib::auth
