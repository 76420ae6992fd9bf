#include "auth/user_store.hpp"

#include "auth/ids.hpp"

#include <sys/stat.h>

#include <mutex>

#include <fmt/format.h>

#include "common/files.hpp"
#include "common/log.hpp"
#include "common/move_aside.hpp"

namespace app_lib::auth {

namespace {

constexpr std::string_view kTarget = "app_lib::auth";
constexpr mode_t kPrivateFile = 0600;

// Start-up runs before the log facility; these warnings are held for it (log::hold_until_installed).
void report_unread(const std::filesystem::path& path, const files::ReadError& error) {
    if (error.refused) log::warn(kTarget, "Not reading {}: {}", path.string(), error.text);
    else log::warn(kTarget, "Failed to read {}: {}", path.string(), error.text);
}

// `may_write`: the file may be moved aside (only with the data lock).
UserMap load_users(const files::Dir& dir, bool may_write) {
    const std::string name = "users.json";
    const std::filesystem::path path = dir.path() / name;
    auto body = files::read_text(dir, name);
    if (!body && body.error().missing) return {};  // none yet, or a link to a file a save will make
    if (!body && body.error().refused) {
        report_unread(path, body.error());  // not ours to read, nor to move
        return {};
    }
    std::expected<UserMap, std::string> users =
        body ? read_users(*body) : std::unexpected(body.error().text);
    if (users) return std::move(*users);
    auto moved = may_write ? files::move_aside(dir, name) : std::unexpected(std::string("nothing is written without the data lock"));
    if (moved)
        log::warn(kTarget, "Failed to read {}: {}; moved it aside to {}, so Kelvarn starts with no accounts",
                  path.string(), users.error(), (dir.path() / *moved).string());
    else
        log::warn(kTarget, "Failed to read {}: {}; it could not be moved aside either: {}", path.string(),
                  users.error(), moved.error());
    return {};
}

std::optional<Session> load_session(const files::Dir& dir) {
    const std::filesystem::path path = dir.path() / "session.json";
    auto body = files::read_text(dir, "session.json");
    if (!body && body.error().missing) return std::nullopt;
    if (!body) {
        report_unread(path, body.error());
        return std::nullopt;
    }
    auto session = read_session(*body);
    if (!session) {
        log::warn(kTarget, "Failed to read {}: {}; nobody is signed in", path.string(), session.error());
        return std::nullopt;
    }
    return *session;
}

}  // namespace

UserStore::UserStore(std::string_view builtin_server_url)
    : data_lock_(DataLock::take(store_dir())) {
    if (auto folder = data_lock_->folder(); !folder) {
        said_displaced_ = said_lock_lost_ = true;  // a folder moved or a lock lost since the take is said here, once
        log::warn(kTarget, "Not using the data directory {} ({}); accounts and the session are kept in memory only",
                  data_dir().string(), folder.error().text);
    } else {
        if (const auto& why = data_lock_->read_only())
            log::warn(kTarget, "Reading the data directory {} without its lock, as it takes no new file ({}); changes are "
                      "kept in memory only",
                      data_dir().string(), *why);
        const bool held = data_lock_->held();
        if (held)
            for (const char* file : {"users.json", "session.json"}) files::remove_stale_temps(**folder, file);
        users_ = load_users(**folder, held);
        session_ = load_session(**folder);
    }
    if (data_lock_->held()) files::remove_stale_temps(config::TessikConfig::config_path());
    config_ = load_config(builtin_server_url);
}

config::TessikConfig UserStore::load_config(std::string_view builtin_server_url) const {
    // Loading writes the file back: only the process with the right to the data does.
    if (!data_lock_->held() || data_lock_->lost()) return config::TessikConfig::defaults(builtin_server_url);
    return config::TessikConfig::load(builtin_server_url);
}

const files::Dir* UserStore::current_folder() const {
    // A folder not used, or read without the lock, was said once at start.
    if (data_lock_->refused() || !data_lock_->held()) return nullptr;
    auto folder = data_lock_->folder();
    if (folder) {
        said_displaced_ = false;
        return *folder;
    }
    if (folder.error().lock_lost) {
        if (!said_lock_lost_.exchange(true))
            log::warn(kTarget, "The lock file {} that this process holds is no longer the one at that path ({}), so another "
                      "Kelvarn process may be using the data directory; changes are kept in memory only",
                      (data_dir() / kLockFile).string(), folder.error().text);
    } else if (!said_displaced_.exchange(true)) {
        log::warn(kTarget, "The data directory {} that this process holds is no longer the one at that path ({}); "
                  "changes are kept in memory only",
                  data_dir().string(), folder.error().text);
    }
    return nullptr;
}

bool UserStore::save_file(std::string_view name, const std::string& text) const {
    const files::Dir* folder = current_folder();
    if (!folder) return false;
    // Looked at again right before the rename: a slow disk leaves time to lose the folder meanwhile.
    bool lost_meanwhile = false;
    auto saved = files::write_atomic(*folder, name, text, kPrivateFile, [&]() -> std::optional<std::string> {
        if (current_folder()) return std::nullopt;
        lost_meanwhile = true;  // current_folder said why
        return "the data directory is no longer this process's";
    });
    if (!saved && !lost_meanwhile) log::warn(kTarget, "Failed to save {}: {}", name, saved.error());
    return saved.has_value();
}

bool UserStore::save_users() const {
    std::shared_lock lock(users_lock_);  // held over the write, so no change lands between snapshot and file
    return save_file("users.json", users_text(users_));
}

bool UserStore::save_session() const {
    std::shared_lock lock(session_lock_);
    return save_file("session.json", session_text(session_));
}

std::optional<std::string> UserStore::get_session_email() const {
    std::shared_lock lock(session_lock_);
    if (!session_) return std::nullopt;
    return session_->email;
}

std::string UserStore::server_url() const {
    return config::without_trailing_slashes(config_.server_url);
}

std::optional<std::string> UserStore::account_at_next_start() const {
    // From the folder at the data path, which may no longer be the one held.
    const auto folder = folder_for_next_start(data_dir());
    if (!folder) return std::nullopt;
    auto session_body = files::read_text(*folder, "session.json");
    if (!session_body) return std::nullopt;
    auto session = read_session(*session_body);
    if (!session || !*session) return std::nullopt;
    // A session whose account users.json does not hold signs nobody in.
    auto users_body = files::read_text(*folder, "users.json");
    if (!users_body) return std::nullopt;
    auto users = read_users(*users_body);
    if (!users || !users->contains((*session)->email)) return std::nullopt;
    return (*session)->email;
}

std::optional<std::string> UserStore::remove_session_left() const {
    auto next = account_at_next_start();
    if (!next) return std::nullopt;
    const files::Dir* folder = current_folder();
    if (!folder) return next;
    auto removed = files::remove_file(*folder, "session.json");
    if (removed) return std::nullopt;
    log::warn(kTarget, "Failed to remove session.json: {}", removed.error());
    return next;
}

AuthResult UserStore::start_session(const std::string& email, std::string message) {
    std::string token = new_uuid();
    {
        std::unique_lock lock(session_lock_);
        session_ = Session{std::move(token), email};
        sign_out_notice_.reset();
    }
    const bool session_kept = save_session();
    // Saved, the sign-in may still not be the next start's: one that cannot open the lock file reads
    // nothing. Not saved, an earlier session left on disk would sign its account in.
    const auto next = session_kept ? account_at_next_start() : remove_session_left();
    if (next != email) {
        if (!next)
            message += ". The account could not be kept on this computer, so you will need to sign in again the "
                       "next time Kelvarn starts";
        else if (*next != email)
            message += fmt::format(". The sign-in could not be kept on this computer: Kelvarn will sign {} in again "
                                   "the next time it starts",
                                   *next);
    }
    // Otherwise this very account, as users.json holds it, is signed in at the next start.
    return AuthResult{true, std::move(message), get_auth_state()};
}

}  // namespace app_lib::auth
