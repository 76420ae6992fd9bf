#include "auth/user_store.hpp"

#include "auth/ids.hpp"

#include <sys/stat.h>

#include <chrono>
#include <mutex>

#include <fmt/chrono.h>

#include "common/dirs.hpp"
#include "common/files.hpp"

namespace app_lib::auth {

namespace {

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateDir = 0700;

std::filesystem::path store_dir() {
    return dirs::data_dir().value_or(std::filesystem::path(".")) / "plovar-tessik";
}

// The directory holds the session token, so it is made (or tightened to) owner-only.
void make_private_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), kPrivateDir);
    ::chmod(dir.c_str(), kPrivateDir);
}

// An accounts file we cannot use is kept under another name, so the next save cannot destroy the
// accounts it may still hold.
void move_aside(const std::filesystem::path& path) {
    auto stamp = fmt::format("{:%Y%m%dT%H%M%SZ}", std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::filesystem::path target = path;
    target += ".unreadable-" + stamp;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
        target = path;
        target += fmt::format(".unreadable-{}-{}", stamp, n);
    }
    std::filesystem::rename(path, target, ec);
}

UserMap load_users(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    if (auto body = files::read_text(path)) {
        if (auto users = read_users(*body)) return std::move(*users);
    }
    move_aside(path);
    return {};
}

std::optional<Session> load_session(const std::filesystem::path& path) {
    auto body = files::read_text(path);
    if (!body) return std::nullopt;
    auto session = read_session(*body);
    return session ? *session : std::nullopt;
}

}  // namespace

UserStore::UserStore(std::string_view builtin_server_url) : data_dir_(store_dir()) {
    make_private_dir(data_dir_);
    for (const auto& file : {data_dir_ / "users.json", data_dir_ / "session.json", config::TessikConfig::config_path()})
        files::remove_stale_temps(file);
    users_ = load_users(data_dir_ / "users.json");
    session_ = load_session(data_dir_ / "session.json");
    config_ = config::TessikConfig::load(builtin_server_url);
}

void UserStore::save_users() const {
    std::shared_lock lock(users_lock_);  // held over the write, so no change lands between snapshot and file
    files::write_atomic(data_dir_ / "users.json", users_text(users_), kPrivateFile);
}

void UserStore::save_session() const {
    std::shared_lock lock(session_lock_);
    files::write_atomic(data_dir_ / "session.json", session_text(session_), kPrivateFile);
}

std::optional<std::string> UserStore::get_session_email() const {
    std::shared_lock lock(session_lock_);
    if (!session_) return std::nullopt;
    return session_->email;
}

std::string UserStore::server_url() const {
    return config::without_trailing_slashes(config_.server_url);
}

void UserStore::start_session(const std::string& email) {
    std::string token = new_uuid();
    {
        std::unique_lock lock(session_lock_);
        session_ = Session{std::move(token), email};
    }
    save_session();
}

}  // namespace app_lib::auth
