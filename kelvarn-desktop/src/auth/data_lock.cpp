#include "auth/data_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "common/dirs.hpp"
#include "common/log.hpp"

namespace app_lib::auth {

namespace {
constexpr std::string_view kTarget = "app_lib::auth";
constexpr mode_t kPrivateDir = 0700;
constexpr int kLockTries = 5;

std::function<void()> after_lock;  // see test_hooks

// The folder holds the session token, so it is made (or tightened to) owner-only. One that another
// user owns or can write is refused: they could plant links or files there.
std::expected<files::Dir, std::string> make_private_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), kPrivateDir);
    return files::claim_dir(dir, kPrivateDir);
}

// Says who holds the lock; another start reads it back. Nothing depends on it, so a failure is only said.
void write_pid(int fd, const std::filesystem::path& dir) {
    const std::string text = fmt::format("{}\n", ::getpid());
    errno = 0;
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) return;
    log::warn(kTarget, "Failed to write the process id into {}: {}", (dir / kLockFile).string(),
              errno ? std::generic_category().message(errno) : std::string("short write"));
}

// "<digits>\n", a process id: what write_pid leaves. Anything else names nobody.
std::optional<pid_t> read_pid(std::string_view text) {
    if (!text.ends_with('\n')) return std::nullopt;
    text.remove_suffix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    pid_t pid = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (ec != std::errc{} || pid <= 0) return std::nullopt;
    return pid;
}

// Why the name kelvarn.lock in `dir` does not lead to the file `dev`/`ino` (nothing there, or another
// file) or, given its `stamp`, to that file as it was recorded, or none.
std::optional<std::string> lock_replaced(const files::Dir& dir, dev_t dev, ino_t ino, const LockStamp* stamp = nullptr) {
    const std::filesystem::path shown = dir.shown() / kLockFile;
    struct stat st{};
    if (::fstatat(dir.fd(), std::string(kLockFile).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return files::error_at(shown, errno);
    if (st.st_dev != dev || st.st_ino != ino) return fmt::format("{} is now another file", shown.string());
    return stamp ? stamp->changed(st, shown) : std::nullopt;
}

struct Locked {
    int fd;
    struct stat st;
};

// files::lock_file, and then the check that the name still leads to the file locked: a start that
// opened the file just before it was replaced (and its holder ended) would otherwise hold one that
// another start, opening the name, never meets. What `watch` saw before the check is forgotten (the
// check covers it, and the file's own making is among it); what comes after it, it keeps.
std::expected<Locked, files::LockError> lock_by_name(const files::Dir& dir, LockWatch* watch) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        auto fd = files::lock_file(dir, kLockFile);
        if (!fd) return std::unexpected(fd.error());
        if (after_lock) after_lock();
        if (watch) watch->forget();
        struct stat st{};
        if (::fstat(*fd, &st) == 0 && !lock_replaced(dir, st.st_dev, st.st_ino)) return Locked{*fd, st};
        ::close(*fd);
    }
    return std::unexpected(files::LockError{fmt::format("{} was removed or replaced each time it was locked, {} times in a row",
                                                        (dir.shown() / kLockFile).string(), kLockTries)});
}

// A second open file of the lock would be refused by the first: the process keeps one for each folder.
std::mutex taken_mutex;
std::map<std::filesystem::path, std::weak_ptr<const DataLock>> taken;
}  // namespace

std::filesystem::path store_dir() { return dirs::data_dir().value_or(std::filesystem::path(".")) / "plovar-tessik"; }

std::shared_ptr<const DataLock> DataLock::take(const std::filesystem::path& dir) {
    std::lock_guard guard(taken_mutex);
    if (auto held = taken[dir].lock()) return held;
    std::shared_ptr<DataLock> lock(new DataLock(dir));
    auto claimed = make_private_dir(dir);
    if (!claimed) {
        lock->refused_ = claimed.error();
        return lock;
    }
    auto watch = LockWatch::watch(*claimed, std::string(kLockFile));
    auto fd = lock_by_name(*claimed, watch ? &*watch : nullptr);
    if (fd) {
        lock->fd_ = fd->fd;
        lock->lock_dev_ = fd->st.st_dev;
        lock->lock_ino_ = fd->st.st_ino;
        lock->folder_ = std::move(*claimed);
        write_pid(lock->fd_, dir);
        // Without the watch the name, and the file's record, are still checked before each write and
        // right before each rename; refusing every save for want of it (the user's watches all taken
        // by other programs) would lose more than the other changes of the file it takes for a move.
        if (watch) {
            lock->watch_ = std::move(*watch);
        } else {
            log::warn(kTarget, "Cannot watch the data directory {} for changes of its lock file ({}); any change of "
                      "the lock file itself (its mode, say) is taken for a move away and back",
                      dir.string(), watch.error());
            // After the process id: the record is of the file as this process leaves it.
            auto stamp = LockStamp::take(lock->fd_);
            if (stamp)
                lock->stamp_ = *stamp;
            else
                lock->lost_ = fmt::format("the record of {} cannot be read: {}", (dir / kLockFile).string(), stamp.error());
        }
        taken[dir] = lock;
    } else if (fd.error().held) {
        lock->held_elsewhere_ = true;
        lock->holder_pid_ = read_pid(fd.error().holder_text);
        lock->refused_ = "another Kelvarn process is using it";
    } else if (fd.error().read_only) {
        lock->folder_ = std::move(*claimed);
        lock->read_only_ = fd.error().text;
    } else {
        lock->refused_ = fd.error().text;
    }
    return lock;
}

std::optional<pid_t> DataLock::holder_pid() const { return holder_pid_; }

std::optional<std::string> DataLock::lost() const {
    if (fd_ < 0) return std::nullopt;
    std::lock_guard guard(lost_mutex_);
    if (!lost_) lost_ = lock_replaced(*folder_, lock_dev_, lock_ino_, stamp_ ? &*stamp_ : nullptr);
    if (!lost_ && watch_) lost_ = watch_->changed();
    return lost_;
}

std::expected<const files::Dir*, FolderError> DataLock::folder() const {
    if (refused_) return std::unexpected(FolderError{*refused_});
    if (auto why = folder_->moved()) return std::unexpected(FolderError{*why});
    if (auto why = lost()) return std::unexpected(FolderError{*why, true});
    return &*folder_;
}

std::optional<files::Dir> folder_for_next_start(const std::filesystem::path& dir) {
    auto folder = files::open_dir(dir);
    if (!folder) return std::nullopt;
    // A lock file that is there must be one files::lock_file takes: a plain file of the user's that
    // opens for reading and writing. None yet is made by the start, or the folder is read without it.
    const std::string name(kLockFile);
    struct stat st{};
    if (::fstatat(folder->fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::optional(std::move(*folder)) : std::nullopt;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::faccessat(folder->fd(), name.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        return std::nullopt;
    return std::move(*folder);
}

void test_hooks::set_after_lock(std::function<void()> hook) { after_lock = std::move(hook); }

DataLock::~DataLock() {
    // Under the mutex, so that a take of the same folder meanwhile does not meet this lock still held.
    std::lock_guard guard(taken_mutex);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace app_lib::auth
