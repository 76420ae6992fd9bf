#include "auth/data_lock.hpp"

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
    auto fd = files::lock_file(*claimed, kLockFile);
    if (fd) {
        lock->fd_ = *fd;
        lock->folder_ = std::move(*claimed);
        write_pid(lock->fd_, dir);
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

std::expected<const files::Dir*, std::string> DataLock::folder() const {
    if (refused_) return std::unexpected(*refused_);
    if (auto why = folder_->moved()) return std::unexpected(*why);
    return &*folder_;
}

DataLock::~DataLock() {
    // Under the mutex, so that a take of the same folder meanwhile does not meet this lock still held.
    std::lock_guard guard(taken_mutex);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace app_lib::auth
