#pragma once
// Where no watch on the data folder can be had, the lock file's own record stands in for it. A rename
// of the file (away from its name, or back onto it) and a link made or removed all update its change
// time, which nobody can set back, and a link its link count: a file whose record is no longer the
// one taken once it was locked may have been away meanwhile, and another start may have locked the
// file at the name then. Anything else that changes the file (its mode, its owner, a write) is told
// the same way, as the record cannot tell it from a move.
#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace app_lib::auth {

class LockStamp {
public:
    // The record of the locked file `fd`, once this process made its last change to it. Returns only
    // once a later change can no longer be stamped with the same change time: within the clock tick
    // (or the file system's coarser unit) of the record a move away and back would leave it as it was,
    // so the holder reads nothing before that tick is over.
    static std::expected<LockStamp, std::string> take(int fd);

    // Why the file `now`, the one the lock's name leads to (`shown`), is no longer as recorded, or none.
    std::optional<std::string> changed(const struct stat& now, const std::filesystem::path& shown) const;

private:
    LockStamp(const struct stat& st) : nlink_(st.st_nlink), ctime_(st.st_ctim) {}

    nlink_t nlink_;
    timespec ctime_;
};

}  // namespace app_lib::auth
