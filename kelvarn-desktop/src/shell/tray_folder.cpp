#include "shell/tray_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include <fmt/format.h>

#include "common/files.hpp"

namespace app_lib::shell {

namespace {
namespace fs = std::filesystem;
using files::Fd;
using files::os_error;

constexpr std::string_view kPrefix = "kelvarn-tray-";
constexpr const char* kLock = "lock";
// The lock file gets its name only once it is locked, so a start that looks in between never takes a
// new folder for an ended one.
constexpr const char* kLockUnnamed = "lock.new";
constexpr mode_t kPrivateDir = 0700;
constexpr mode_t kPrivateFile = 0600;

Fd open_dir_at(int parent, const char* name) {
    return Fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Empties the folder `dir` and removes it as `name` in `parent`, if that name still stands for the
// same folder `st`. A folder inside is none that Kelvarn makes: then nothing is removed.
bool remove_folder(int parent, const std::string& name, int dir, const struct stat& st) {
    const auto names = files::entry_names(dir);
    for (const auto& entry : names) {
        struct stat e {};
        if (::fstatat(dir, entry.c_str(), &e, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(e.st_mode)) return false;
    }
    for (const auto& entry : names) ::unlinkat(dir, entry.c_str(), 0);
    struct stat now {};
    if (::fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(now, st)) return false;
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// The folder `name` in `parent`, removed when it is the user's own, no link, and its lock is free.
bool remove_if_ended(int parent, const std::string& name) {
    const uid_t self = ::geteuid();
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != self)
        return false;
    Fd dir = open_dir_at(parent, name.c_str());
    struct stat opened {};
    if (!dir || ::fstat(dir.get(), &opened) != 0 || !same_file(opened, st)) return false;
    // Non-blocking, so that a FIFO planted as the lock does not hold the start.
    Fd lock(::openat(dir.get(), kLock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat lock_st {};
    if (!lock || ::fstat(lock.get(), &lock_st) != 0 || !S_ISREG(lock_st.st_mode) || lock_st.st_uid != self) return false;
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return false;  // its Kelvarn runs
    return remove_folder(parent, name, dir.get(), st);
}

std::vector<std::string> remove_ended_in(int parent) {
    std::vector<std::string> removed;
    for (const auto& name : files::entry_names(parent))
        if (name.starts_with(kPrefix) && remove_if_ended(parent, name)) removed.push_back(name);
    return removed;
}

std::string random_suffix() {
    static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kChars[pick(generator)];
    return suffix;
}

fs::path temp_folder() {
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    return ec || temp.empty() ? fs::path("/tmp") : temp;
}
}  // namespace

fs::path tray_folder_parent() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') {
        Fd dir(::open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (dir && ::fstat(dir.get(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
            ::faccessat(dir.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)
            return runtime;
    }
    return temp_folder();
}

std::vector<std::string> remove_ended_tray_folders(const fs::path& parent) {
    Fd dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) return {};
    return remove_ended_in(dir.get());
}

std::expected<TrayFolder, std::string> TrayFolder::create(const fs::path& parent) {
    auto failed = [&](std::string_view what, int err) {
        return std::unexpected(fmt::format("cannot {} in {}: {}", what, parent.string(), os_error(err)));
    };
    Fd parent_dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent_dir) return failed("open the folder for the tray images", errno);
    remove_ended_in(parent_dir.get());

    std::string name;
    for (int attempt = 0;; ++attempt) {
        name = std::string(kPrefix) + random_suffix();
        if (::mkdirat(parent_dir.get(), name.c_str(), kPrivateDir) == 0) break;
        if (errno != EEXIST || attempt == 100) return failed("create a folder for the tray images", errno);
    }
    Fd dir = open_dir_at(parent_dir.get(), name.c_str());
    if (!dir) return failed("open the folder for the tray images", errno);
    // From here on the folder is this object's, and goes with it whatever fails.
    TrayFolder folder(parent / name, std::move(parent_dir), std::move(dir), Fd());
    Fd lock(::openat(folder.dir_.get(), kLockUnnamed, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile));
    if (!lock) return failed("create the tray folder's lock", errno);
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return failed("lock the tray folder", errno);
    if (::renameat(folder.dir_.get(), kLockUnnamed, folder.dir_.get(), kLock) != 0)
        return failed("name the tray folder's lock", errno);
    folder.lock_ = std::move(lock);
    return folder;
}

std::expected<TrayFolder, std::string> TrayFolder::create() {
    const fs::path parent = tray_folder_parent();
    if (const fs::path temp = temp_folder(); temp != parent) remove_ended_tray_folders(temp);
    return create(parent);
}

TrayFolder::~TrayFolder() {
    if (!dir_) return;
    struct stat st {};
    if (::fstat(dir_.get(), &st) == 0) remove_folder(parent_.get(), path_.filename().string(), dir_.get(), st);
}

std::expected<void, std::string> TrayFolder::write(std::string_view name, std::span<const unsigned char> bytes) const {
    const std::string final_name(name);
    const std::string temp_name = "." + final_name + ".tmp";
    auto failed = [&](int err) {
        ::unlinkat(dir_.get(), temp_name.c_str(), 0);
        return std::unexpected(fmt::format("cannot write {}: {}", (path_ / final_name).string(), os_error(err)));
    };
    Fd file(::openat(dir_.get(), temp_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kPrivateFile));
    if (!file) return failed(errno);
    if (!files::write_all(file.get(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) return failed(errno);
    if (file.close() != 0) return failed(errno);
    if (::renameat(dir_.get(), temp_name.c_str(), dir_.get(), final_name.c_str()) != 0) return failed(errno);
    return {};
}

}  // namespace app_lib::shell
