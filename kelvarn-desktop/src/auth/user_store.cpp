#include "auth/user_store.hpp"

#include "auth/ids.hpp"

#include <sys/stat.h>

#include <chrono>
#include <mutex>

#include <fmt/chrono.h>

#include "common/files.hpp"
#include "common/log.hpp"

namespace app_lib::auth {

namespace {

constexpr std::string_view kTarget = "app_lib::auth";
constexpr mode_t kPrivateFile = 0600;

// An accounts file we cannot use is kept under another name, so the next save cannot destroy the
// accounts it may still hold. The name it now has, or why it could not be moved.
std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& path) {
    auto stamp = fmt::format("{:%Y%m%dT%H%M%SZ}", std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::filesystem::path target = path;
    target += ".unreadable-" + stamp;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
        target = path;
        target += fmt::format(".unreadable-{}-{}", stamp, n);
    }
    std::filesystem::rename(path, target, ec);
    if (ec) return std::unexpected(ec.message());
    return target;
}

// Start-up runs before the log facility; these warnings are held for it (log::hold_until_installed).
void report_unread(const std::filesystem::path& path, const files::ReadError& error) {
    if (error.refused) log::warn(kTarget, "Not reading {}: {}", path.string(), error.text);
    else log::warn(kTarget, "Failed to read {}: {}", path.string(), error.text);
}

UserMap load_users(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
    auto body = files::read_text(path);
    if (!body && body.error().refused) {
        report_unread(path, body.error());  // not ours to read, nor to move
        return {};
    }
    if (!body && !std::filesystem::exists(path, ec)) return {};  // a link to a file a save will make
    std::expected<UserMap, std::string> users =
        body ? read_users(*body) : std::unexpected(body.error().text);
    if (users) return std::move(*users);
    auto moved = move_aside(path);
    if (moved)
        log::warn(kTarget, "Failed to read {}: {}; moved it aside to {}, so Kelvarn starts with no accounts",
                  path.string(), users.error(), moved->string());
    else
        log::warn(kTarget, "Failed to read {}: {}; it could not be moved aside either: {}", path.string(),
                  users.error(), moved.error());
    return {};
}

std::optional<Session> load_session(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    auto body = files::read_text(path);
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
    if (const auto& refused = data_lock_->refused()) {
        log::warn(kTarget, "Not using the data directory {} ({}); accounts and the session are kept in memory only",
                  data_dir().string(), *refused);
    } else {
        for (const char* file : {"users.json", "session.json"}) files::remove_stale_temps(data_dir() / file);
        users_ = load_users(data_dir() / "users.json");
        session_ = load_session(data_dir() / "session.json");
    }
    if (data_lock_->held()) files::remove_stale_temps(config::TessikConfig::config_path());
    config_ = load_config(builtin_server_url);
}

config::TessikConfig UserStore::load_config(std::string_view builtin_server_url) const {
    // Loading writes the file back: only the process with the right to the data does.
    if (!data_lock_->held()) return config::TessikConfig::defaults(builtin_server_url);
    return config::TessikConfig::load(builtin_server_url);
}

bool UserStore::save_file(std::string_view name, const std::string& text) const {
    if (data_lock_->refused()) return false;  // said once, at start
    auto saved = files::write_atomic(data_dir() / name, text, kPrivateFile);
    if (!saved) log::warn(kTarget, "Failed to save {}: {}", name, saved.error());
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
    if (data_lock_->refused()) return std::nullopt;
    auto session_body = files::read_text(data_dir() / "session.json");
    if (!session_body) return std::nullopt;
    auto session = read_session(*session_body);
    if (!session || !*session) return std::nullopt;
    // A session whose account users.json does not hold signs nobody in.
    auto users_body = files::read_text(data_dir() / "users.json");
    if (!users_body) return std::nullopt;
    auto users = read_users(*users_body);
    if (!users || !users->contains((*session)->email)) return std::nullopt;
    return (*session)->email;
}

std::optional<std::string> UserStore::remove_session_left() const {
    auto next = account_at_next_start();
    if (!next) return std::nullopt;
    auto removed = files::remove_file(data_dir() / "session.json");
    if (removed) return std::nullopt;
    log::warn(kTarget, "Failed to remove session.json: {}", removed.error());
    return next;
}

AuthResult UserStore::start_session(const std::string& email, bool account_kept, std::string message) {
    std::string token = new_uuid();
    {
        std::unique_lock lock(session_lock_);
        session_ = Session{std::move(token), email};
        sign_out_notice_.reset();
    }
    const bool session_kept = save_session();
    if (!session_kept || !account_kept) {
        // An earlier session left on disk would sign its account in at the next start.
        auto next = session_kept ? account_at_next_start() : remove_session_left();
        if (!next)
            message += ". The account could not be kept on this computer, so you will need to sign in again the "
                       "next time Kelvarn starts";
        else if (*next != email)
            message += fmt::format(". The sign-in could not be kept on this computer: Kelvarn will sign {} in again "
                                   "the next time it starts",
                                   *next);
        // This very account, as users.json holds it, is signed in at the next start: nothing to take back.
    }
    return AuthResult{true, std::move(message), get_auth_state()};
}

}  // namespace app_lib::auth
