#pragma once
// The local account store: every account that signed up or signed in here (users.json), the current
// session (session.json) and the settings loaded at start-up. Shared by the account commands.
//
// Locks: `session_lock_` before `users_lock_` when both are held. No lock is held across a network
// exchange or a call to another operation that takes its own lock. A save holds the read lock of what
// it writes over the file write, so no change lands between the snapshot and the file.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "auth/data_lock.hpp"
#include "auth/records.hpp"
#include "config/tessik_config.hpp"

namespace app_lib::auth {

class UserStore {
public:
    // Creates the store directory (owner-only), takes the data lock (DataLock), reads both files and
    // loads the settings, whose built-in account-server address is handed in. Never fails: unreadable
    // files read as empty, and each is said in a warning. A directory that another user owns or can
    // write, whose lock file cannot be opened, or whose lock another process holds, is not used at all:
    // the store then keeps everything in memory, and says why in one warning. A directory that takes
    // no new file is read, and never written. Every save goes through the folder the lock was taken
    // in, and only while the data path still leads to it and the lock is not lost (DataLock::lost),
    // looked at before the file is written and again right before it replaces the old one.
    // Without the lock the settings are the built-in ones, neither read nor written. (At start-up
    // these warnings are held until the log facility runs: log::hold_until_installed.)
    explicit UserStore(std::string_view builtin_server_url);
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;

    // Write the file from memory, whole and atomically, owner-only when new. False when it could not
    // be saved; the cause is logged at warn level (once, for a folder no longer at the data path).
    [[nodiscard]] bool save_users() const;
    [[nodiscard]] bool save_session() const;

    std::optional<std::string> get_session_email() const;
    // The settings' server_url with every trailing slash removed.
    std::string server_url() const;
    const std::filesystem::path& data_dir() const { return data_lock_->dir(); }
    const config::TessikConfig& config() const { return config_; }
    // The settings as a start loads them (TessikConfig::load), while this process has the data lock;
    // the built-in ones, untouched on disk, otherwise.
    config::TessikConfig load_config(std::string_view builtin_server_url) const;

    // Local operations.
    AuthState get_auth_state() const;
    AuthResult update_profile(const std::optional<std::string>& name, const std::optional<std::string>& company);
    // Ends the session and writes it so. When session.json can be neither written nor removed, the
    // next start would sign an account in again: the reply, and the account state until the next
    // sign-in, carry a notice saying which.
    AuthState logout();
    // Records an account the account server has just accepted. False when users.json could not be saved.
    [[nodiscard]] bool cache_user(std::string_view email, std::string_view name, const std::optional<std::string>& company);

    // Through the account server (blocking: callers run them off the main thread).
    AuthResult signup(std::string_view email, std::string_view password, std::string_view name,
                      const std::optional<std::string>& company);
    AuthResult login(std::string_view email, std::string_view password);

    // After a provider sign-in: finds or creates the account for the e-mail and opens a session.
    AuthResult oauth_login(std::string_view email, std::string_view name, std::string_view provider);

private:
    // Replaces the session with a new token for `email`, writes session.json and answers the sign-in
    // that the server or provider accepted with `message`. It stays accepted; when the next start
    // would not sign `email` in (the account or the session could not be kept on disk, or that start
    // cannot open the lock file), the message says whom it signs in instead.
    AuthResult start_session(const std::string& email, std::string message);
    // The locked folder, to write its files, while it is still the one at the data path and the lock
    // is not lost; none otherwise, and the first time it is no longer there or the lock is lost, the
    // log says why.
    const files::Dir* current_folder() const;
    // Writes a store file; false in a directory the store does not use or may only read.
    [[nodiscard]] bool save_file(std::string_view name, const std::string& text) const;
    // The account the next start would sign in, read (never written) from the folder at the data path
    // as a new store reads it: the session in session.json, when users.json holds its account. None
    // where that start would keep everything in memory (folder_for_next_start).
    std::optional<std::string> account_at_next_start() const;
    // For when session.json cannot be written: removes it if the next start would sign its account in,
    // since no session on disk beats a stale one. The account the next start still signs in, if any.
    std::optional<std::string> remove_session_left() const;
    // The signed-out state, with its notice when a sign-out was not kept. Needs session_lock_.
    AuthState signed_out_state() const;

    mutable std::shared_mutex users_lock_;
    UserMap users_;
    mutable std::shared_mutex session_lock_;
    std::optional<Session> session_;
    std::optional<std::string> sign_out_notice_;  // a sign-out that was not kept; under session_lock_
    std::shared_ptr<const DataLock> data_lock_;  // its refused() says why the folder is not used
    mutable std::atomic<bool> said_displaced_{false};  // the log told that the folder is no longer at its path
    mutable std::atomic<bool> said_lock_lost_{false};  // the log told that the lock is lost
    config::TessikConfig config_;
};

}  // namespace app_lib::auth
