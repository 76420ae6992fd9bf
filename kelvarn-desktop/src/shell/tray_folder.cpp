#include "shell/tray_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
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

// The tray folders of this process, for an end that cannot wait for their owners. Every change to
// them is made under the mutex, so that such an end finds each one whole, never half-made; it waits
// for the mutex this long at most (a file system that hangs).
struct Live {
    int parent;
    int dir;
    std::string name;
};
std::recursive_timed_mutex live_mutex;
constexpr std::chrono::milliseconds kLiveWait{250};
std::vector<Live> live;

Fd open_dir_at(int parent, const char* name) {
    return Fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in `parent` still stands for the folder `dir`.
bool still_named(int parent, const std::string& name, int dir) {
    struct stat named {}, opened {};
    return ::fstatat(parent, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(dir, &opened) == 0 &&
           same_file(named, opened);
}

// Empties the folder `dir` and removes it as `name` in `parent`, if that name still stands for it. A
// folder inside is none that Kelvarn makes: then nothing is removed. The lock file
// goes last, so that a removal cut short leaves an ended folder that the next start knows as one.
bool remove_folder(int parent, const std::string& name, int dir) {
    const auto names = files::entry_names(dir);
    for (const auto& entry : names) {
        struct stat e {};
        if (::fstatat(dir, entry.c_str(), &e, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(e.st_mode)) return false;
    }
    for (const auto& entry : names)
        if (entry != kLock) ::unlinkat(dir, entry.c_str(), 0);
    ::unlinkat(dir, kLock, 0);
    return still_named(parent, name, dir) && ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// Takes the lock on the folder itself, which its Kelvarn holds from right after making it.
bool lock_folder(int dir) { return ::flock(dir, LOCK_EX | LOCK_NB) == 0; }

// Nothing in the folder but, perhaps, the lock file not yet named: a start that ended while making it.
bool left_unmade(int dir) {
    const auto names = files::entry_names(dir);
    return names.empty() || (names.size() == 1 && names.front() == kLockUnnamed);
}

// The folder `name` in `parent`, removed when it is the user's own, no link, and both its own lock and
// its lock file's are free, or it was left before it had a lock file.
bool remove_if_ended(int parent, const std::string& name) {
    const uid_t self = ::geteuid();
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != self)
        return false;
    Fd dir = open_dir_at(parent, name.c_str());
    struct stat opened {};
    if (!dir || ::fstat(dir.get(), &opened) != 0 || !same_file(opened, st)) return false;
    if (!lock_folder(dir.get())) return false;  // its Kelvarn runs
    // Non-blocking, so that a FIFO planted as the lock does not hold the start.
    Fd lock(::openat(dir.get(), kLock, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!lock && errno == ENOENT && left_unmade(dir.get())) return remove_folder(parent, name, dir.get());
    struct stat lock_st {};
    if (!lock || ::fstat(lock.get(), &lock_st) != 0 || !S_ISREG(lock_st.st_mode) || lock_st.st_uid != self) return false;
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return false;  // its Kelvarn runs
    return remove_folder(parent, name, dir.get());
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
    std::lock_guard guard(live_mutex);
    Fd parent_dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent_dir) return failed("open the folder for the tray images", errno);
    remove_ended_in(parent_dir.get());

    std::string name;
    Fd dir;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 100) return failed("create a folder for the tray images", EEXIST);
        name = std::string(kPrefix) + random_suffix();
        if (::mkdirat(parent_dir.get(), name.c_str(), kPrivateDir) != 0) {
            if (errno == EEXIST) continue;
            return failed("create a folder for the tray images", errno);
        }
        // Until its lock is taken, another start may take the new folder for one left unmade and remove
        // it: then one is made again under a new name.
        dir = open_dir_at(parent_dir.get(), name.c_str());
        if (!dir && errno == ENOENT) continue;
        if (dir && lock_folder(dir.get())) {
            if (still_named(parent_dir.get(), name, dir.get())) break;
            continue;
        }
        if (dir && errno == EWOULDBLOCK) continue;
        const int err = errno;
        ::unlinkat(parent_dir.get(), name.c_str(), AT_REMOVEDIR);
        return failed(dir ? "lock the tray folder" : "open the folder for the tray images", err);
    }
    // From here on the folder is this object's, and goes with it whatever fails.
    TrayFolder folder(parent / name, std::move(parent_dir), std::move(dir), Fd());
    live.push_back({folder.parent_.get(), folder.dir_.get(), name});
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
    std::lock_guard guard(live_mutex);
    std::erase_if(live, [&](const Live& folder) { return folder.dir == dir_.get(); });
    remove_folder(parent_.get(), path_.filename().string(), dir_.get());
}

void remove_tray_folders_before_exit() {
    if (!live_mutex.try_lock_for(kLiveWait)) return;
    // Never let go: the process ends.
    for (const Live& folder : live) remove_folder(folder.parent, folder.name, folder.dir);
    live.clear();
}

std::expected<void, std::string> TrayFolder::write(std::string_view name, std::span<const unsigned char> bytes) const {
    const std::string final_name(name);
    const std::string temp_name = "." + final_name + ".tmp";
    std::lock_guard guard(live_mutex);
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
