#pragma once
// The right to the per-user data: the accounts and the session (in the store's folder) and the
// settings. One process of the user has it at a time, whatever display or session bus it runs on: the
// one holding the lock of the store folder's lock file. It is taken before anything there is read and
// kept while a DataLock of the process lives; the kernel lets go of it when the process ends, however
// it ends, so a process that died never keeps another out. The holder writes its process id into the
// file, for a later start to tell whom it met.
#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/files.hpp"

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
    // while the data path still leads to that very folder, the one the next start reads; otherwise
    // why not. Never one for a refused folder.
    std::expected<const files::Dir*, std::string> folder() const;

private:
    explicit DataLock(std::filesystem::path dir) : dir_(std::move(dir)) {}

    std::filesystem::path dir_;
    std::optional<files::Dir> folder_;
    int fd_ = -1;
    bool held_elsewhere_ = false;
    std::optional<pid_t> holder_pid_;
    std::optional<std::string> refused_;
    std::optional<std::string> read_only_;
};

}  // namespace app_lib::auth
