#pragma once
// The right to the per-user data: the accounts and the session (in the store's folder) and the
// settings. One process of the user has it at a time, whatever display or session bus it runs on: the
// one holding the lock of the store folder's lock file. It is taken before anything there is read and
// kept while a DataLock of the process lives; the kernel lets go of it when the process ends, however
// it ends, so a process that died never keeps another out.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace app_lib::auth {

// <per-user data directory or .>/plovar-tessik, worked out anew at each call.
std::filesystem::path store_dir();

inline constexpr std::string_view kLockFile = "kelvarn.lock";

class DataLock {
public:
    // Makes the folder (or tightens it to owner-only) and takes its lock without waiting. The takes of
    // one folder in one process share a lock while one of them lives.
    static std::shared_ptr<const DataLock> take(const std::filesystem::path& dir);

    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;
    ~DataLock();

    const std::filesystem::path& dir() const { return dir_; }
    // This process has the right to the files.
    bool held() const { return fd_ >= 0; }
    // Another process holds the lock: everything it would read or write is that one's.
    bool held_elsewhere() const { return held_elsewhere_; }
    // Why the folder is not used at all (another process has it, or the folder's rules refuse it), or
    // none. A folder that takes no new file, and so no lock file, is read without the lock: nobody
    // can replace its files either.
    const std::optional<std::string>& refused() const { return refused_; }
    // The process id the holder wrote into the lock file, when another process holds the lock and the
    // file names one; none otherwise.
    std::optional<pid_t> holder_pid() const;

private:
    explicit DataLock(std::filesystem::path dir) : dir_(std::move(dir)) {}

    std::filesystem::path dir_;
    int fd_ = -1;
    bool held_elsewhere_ = false;
    std::optional<std::string> refused_;
};

}  // namespace app_lib::auth
