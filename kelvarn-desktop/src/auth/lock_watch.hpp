#pragma once
// A watch on the data folder for changes of its lock file's name, so that the holder learns of one
// even when it was undone before it looked (the file moved away and put back, say): the name was
// another start's to lock meanwhile.
#include <expected>
#include <optional>
#include <string>

#include "common/fd.hpp"
#include "common/files.hpp"

namespace app_lib::auth {

class LockWatch {
public:
    // Watches the folder itself (the one `dir` holds open, wherever it is moved) for the name
    // `lock_name` made, removed or renamed, away or onto it. The error says why it cannot be watched
    // (the limit of watches or of their instances reached, for example).
    static std::expected<LockWatch, std::string> watch(const files::Dir& dir, std::string lock_name);

    // Forgets the changes so far: those before the lock's name was checked.
    void forget();
    // Why the name may have led to another file since forget(), or none. Reads what came since the
    // last call; the first change seen is kept and answered from then on.
    std::optional<std::string> changed();

private:
    LockWatch(files::Fd fd, std::string lock_name, std::string shown_dir)
        : fd_(std::move(fd)), lock_name_(std::move(lock_name)), shown_dir_(std::move(shown_dir)) {}

    files::Fd fd_;
    std::string lock_name_;
    std::string shown_dir_;
    std::optional<std::string> changed_;
};

}  // namespace app_lib::auth
