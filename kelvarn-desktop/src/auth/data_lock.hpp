#pragma once
// The right to the per-user data: the accounts and the session (in the store's folder) and the
// settings. One process of the user has it at a time, whatever display or session bus it runs on: the
// one holding the lock of the store folder's lock file. It is taken before anything there is read and
// kept while a DataLock of the process lives; the kernel lets go of it when the process ends, however
// it ends, so a process that died never keeps another out. The holder writes its process id into the
// file, for a later start to tell whom it met.
//
// The lock is the file that was locked, not its name: once the name kelvarn.lock no longer leads to
// that file (removed, or another put in its place, as a restore or sync tool does), another start
// can lock the one now there, so the right is lost for good. It is never taken anew: that other
// start may hold the new file already. A watch on the folder, taken before the name is first
// checked, tells of every change to the name since, even one undone before the holder looked; where
// none can be had, the lock file's own record tells it (see LockStamp).
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "auth/lock_stamp.hpp"
#include "auth/lock_watch.hpp"
#include "common/files.hpp"

namespace app_lib::auth {

// <per-user data directory or .>/plovar-tessik, worked out anew at each call.
std::filesystem::path store_dir();

inline constexpr std::string_view kLockFile = "kelvarn.lock";

// Why the held folder is not to be used now.
struct FolderError {
    std::string text;
    bool lock_lost = false;  // DataLock::lost: another process may hold the data now
};

class DataLock {
public:
    // Makes the folder (or tightens it to owner-only) and takes its lock without waiting; a lock file
    // whose name no longer leads to it once locked is let go and taken again, a few times, then the
    // folder is refused. The takes of one folder in one process share a lock while one of them lives.
    static std::shared_ptr<const DataLock> take(const std::filesystem::path& dir);

    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

    const std::filesystem::path& dir() const { return dir_; }
    // This process took the lock (lost() says whether it still has it).
    bool held() const { return fd_ >= 0; }
    // Why this process no longer has the right it took, or none: the name kelvarn.lock in its folder
    // no longer leads to the file it locked, or it was removed, renamed or made since the take (without
    // a watch: the file's record changed). Looked at anew at each call until it is seen; from then on,
    // for good. None for a lock never taken.
    std::optional<std::string> lost() const;
    // Another process holds the lock: everything it would read or write is that one's.
    bool held_elsewhere() const { return held_elsewhere_; }
    // The process id the holder wrote into the lock file, when another process holds the lock and the
    // file names one; none otherwise.
    std::optional<pid_t> holder_pid() const;
    // Why the folder is not used at all (another process has it, its lock file cannot be opened, or
    // the folder's rules refuse it), or none.
    const std::optional<std::string>& refused() const { return refused_; }
    // Why the folder is read without the lock, or none: it takes no new file, so it has no lock file,
    // and nobody can replace its files either. Nothing is written there.
    const std::optional<std::string>& read_only() const { return read_only_; }
    // The folder the lock was taken in (or, read_only, read without it), to reach its files through,
    // while the data path still leads to that very folder, the one the next start reads, and the lock
    // is not lost; otherwise why not. Never one for a refused folder.
    std::expected<const files::Dir*, FolderError> folder() const;

private:
    explicit DataLock(std::filesystem::path dir) : dir_(std::move(dir)) {}

    std::filesystem::path dir_;
    std::optional<files::Dir> folder_;
    int fd_ = -1;
    dev_t lock_dev_ = 0;  // the file locked
    ino_t lock_ino_ = 0;
    mutable std::mutex lost_mutex_;
    mutable std::optional<std::string> lost_;  // under lost_mutex_
    mutable std::optional<LockWatch> watch_;   // under lost_mutex_; none when it could not be set up
    std::optional<LockStamp> stamp_;           // the lock file's record, where there is no watch
    bool held_elsewhere_ = false;
    std::optional<pid_t> holder_pid_;
    std::optional<std::string> refused_;
    std::optional<std::string> read_only_;
};

// The folder that a start would read the data from at `dir`, opened by the rules of a take but
// changing nothing (its mode stays, no lock file is made): none where a start would keep everything
// in memory (no folder there, one the rules refuse, a lock file that cannot be a lock). Whoever holds
// the lock now is not asked: this is the start that comes once the running ones have ended.
std::optional<files::Dir> folder_for_next_start(const std::filesystem::path& dir);

namespace test_hooks {
// Runs in DataLock::take after each lock succeeded and before its name is checked, so that a test can
// replace the file there. None (the default) outside tests.
void set_after_lock(std::function<void()> hook);
}  // namespace test_hooks

}  // namespace app_lib::auth
