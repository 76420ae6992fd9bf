#include "auth/data_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <map>
#include <mutex>

#include "common/dirs.hpp"
#include "common/files.hpp"

namespace app_lib::auth {

namespace {
constexpr mode_t kPrivateDir = 0700;

// The folder holds the session token, so it is made (or tightened to) owner-only. One that another
// user owns or can write is refused: they could plant links or files there.
std::expected<void, std::string> make_private_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    ::mkdir(dir.c_str(), kPrivateDir);
    return files::claim_dir(dir, kPrivateDir);
}

std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A second open file of the lock would be refused by the first: the process keeps one for each folder.
std::mutex taken_mutex;
std::map<std::filesystem::path, std::weak_ptr<const DataLock>> taken;
}  // namespace

std::filesystem::path store_dir() { return dirs::data_dir().value_or(std::filesystem::path(".")) / "plovar-tessik"; }

std::shared_ptr<const DataLock> DataLock::take(const std::filesystem::path& dir) {
    std::lock_guard guard(taken_mutex);
    if (auto held = taken[dir].lock()) return held;
    std::shared_ptr<DataLock> lock(new DataLock(dir));
    if (auto claimed = make_private_dir(dir); !claimed) {
        lock->refused_ = claimed.error();
        return lock;
    }
    auto fd = files::lock_file(dir, kLockFile);
    if (fd) {
        lock->fd_ = *fd;
        // The lock's descriptor is read-only; a second one for the same file names this process in it.
        const int named = ::open(fd_path(*fd).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (named >= 0) {
            const std::string pid = std::to_string(::getpid()) + "\n";
            [[maybe_unused]] const auto written = ::write(named, pid.data(), pid.size());
            ::close(named);
        }
        taken[dir] = lock;
    } else if (fd.error().held) {
        lock->held_elsewhere_ = true;
        lock->refused_ = "another Kelvarn process is using it";
    } else if (!fd.error().read_only) {
        lock->refused_ = fd.error().text;
    }
    return lock;
}

std::optional<pid_t> DataLock::holder_pid() const {
    if (!held_elsewhere_) return std::nullopt;
    const int fd = ::open((dir_ / kLockFile).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    pid_t pid = 0;
    if (got <= 0) return std::nullopt;
    const auto [end, ec] = std::from_chars(text, text + got, pid);
    if (ec != std::errc() || end == text || pid <= 0) return std::nullopt;
    return pid;
}

DataLock::~DataLock() {
    // Under the mutex, so that a take of the same folder meanwhile does not meet this lock still held.
    std::lock_guard guard(taken_mutex);
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace app_lib::auth
