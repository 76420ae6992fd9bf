#pragma once
// Whole-file reads, and whole-file writes that never leave a half-written file behind.
//
// The files hold accounts and a session, so they are used only where nobody else can change them. A
// folder is trusted when it is the user's own (or root's, on the way to a file) and writable by no
// one else (its group may write when the group is the user's private one). Every folder from the root
// down to a file is trusted, and a file is saved, created or read only in a trusted folder, and only
// when it is the user's own. A symbolic link is followed only when it is the user's own (or root's)
// and stands in a trusted folder, and every folder entered on the way to its target is trusted; a
// sticky folder such as /tmp, whose entries others cannot replace, may be passed through but holds no
// file. At most 40 links are followed, as by the kernel. Every step works relative to a folder opened
// once, and a file read is checked again once opened, so nothing can be swapped between checking and
// using.
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "common/fd.hpp"

namespace app_lib::files {

// "why (os error N)", the text of a failed system call's errno; error_at puts "path: " before it.
std::string os_error(int err);
std::string error_at(const std::filesystem::path& path, int err);

// The names in the opened folder `dir` ("." and ".." left out); none when it cannot be listed.
std::vector<std::string> entry_names(int dir);

struct ReadError {
    std::string text;
    // The rules above forbid the file (its text says why); the file itself may be fine.
    bool refused = false;
    // Nothing is there (or the last link names a file not made yet); the text is ENOENT's.
    bool missing = false;
};

// The whole file as UTF-8 text. The error reads "Is a directory (os error 21)", "No such file or
// directory (os error 2)", "read failed", "stream did not contain valid UTF-8", or why the rules
// refuse the file.
std::expected<std::string, ReadError> read_text(const std::filesystem::path& path);

// Writes `content` to a temporary file beside the file `path` finally names (through its links, which
// stay links), flushes it to disk and renames it over that file. The file keeps its permissions; a
// new one gets `new_mode`, or without it the default of a new file (0666 less the umask). The text is
// never readable by others while it is written. On any failure nothing is changed, no temporary file
// is left, and the error says what failed and why.
[[nodiscard]] std::expected<void, std::string> write_atomic(const std::filesystem::path& path, std::string_view content,
                                                            std::optional<mode_t> new_mode = std::nullopt);

// Removes the file `path` finally names (through its links, which stay), the one write_atomic would
// replace. A file that is not there is no error; the error says what failed and why.
[[nodiscard]] std::expected<void, std::string> remove_file(const std::filesystem::path& path);

// A folder the files may live in (reached by the rules above, the user's own, writable by no one
// else), held open: its files are reached from it, never by its path walked anew, so a folder moved
// or replaced meanwhile is never written by mistake for the one now at the path.
class Dir {
public:

    // The path it was opened by, and the folder as the walk found it (for messages).
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& shown() const { return shown_; }
    int fd() const { return fd_.get(); }  // O_PATH, close-on-exec
    // Why the path, walked by the rules again, no longer leads to this very folder (it leads nowhere,
    // to a folder the rules refuse, or to another folder), or none.
    std::optional<std::string> moved() const;

private:
    friend std::expected<Dir, std::string> claim_dir(const std::filesystem::path& dir, mode_t keep);
    Dir(Fd fd, std::filesystem::path path, std::filesystem::path shown, dev_t dev, ino_t ino);

    Fd fd_;
    std::filesystem::path path_, shown_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// Opens the folder `dir` by the rules (as Dir has it) and takes from it every permission bit outside
// `keep`. The error says why the folder may not be used.
[[nodiscard]] std::expected<Dir, std::string> claim_dir(const std::filesystem::path& dir, mode_t keep);
// The same, changing nothing: every permission bit is kept.
[[nodiscard]] inline std::expected<Dir, std::string> open_dir(const std::filesystem::path& dir) { return claim_dir(dir, 07777); }

// Why a file written may no longer take the old one's place, or none; asked last, right before the
// rename, once the temporary file is flushed to disk.
using LastCheck = std::function<std::optional<std::string>()>;

// read_text, write_atomic and remove_file of the file `name` of the folder `dir`, which may be a link
// followed by the rules. A write that `last_check` stops removes its temporary file and changes nothing.
std::expected<std::string, ReadError> read_text(const Dir& dir, std::string_view name);
[[nodiscard]] std::expected<void, std::string> write_atomic(const Dir& dir, std::string_view name, std::string_view content,
                                                            std::optional<mode_t> new_mode = std::nullopt,
                                                            const LastCheck& last_check = {});
[[nodiscard]] std::expected<void, std::string> remove_file(const Dir& dir, std::string_view name);
// Renames the entry `from` of `dir` (a link itself, not what it names) to `to`, unless `to` is taken:
// false then, and nothing changed.
[[nodiscard]] std::expected<bool, std::string> rename_unless_taken(const Dir& dir, std::string_view from, std::string_view to);

struct LockError {
    std::string text;
    bool held = false;       // another open file of the lock holds it (another process, as a rule)
    bool read_only = false;  // the file is not there, and the folder itself takes no new file
    std::string holder_text = {};  // when held: the start of what the holder wrote into the file
};

// Takes the lock (flock, exclusive, without waiting) of the file `name` in the folder `dir`, creating
// it owner-only when it is not there, and opened for reading and writing. The file must be a plain
// one of the user's, never reached through a link; one that is there and cannot be opened is an error
// like any other, never taken for a folder that takes no new file. The descriptor holds the lock until
// it is closed, and the kernel lets go of it when the process ends, however it ends; it is
// close-on-exec, so no program started later keeps the lock alive.
[[nodiscard]] std::expected<int, LockError> lock_file(const Dir& dir, std::string_view name);

// Removes the temporary files write_atomic left beside `path` (or the file it links to) when the
// process died mid-write (they may hold accounts). Only files of exactly its names, untouched for a
// minute, so the write of another running instance is never taken away. Failures are silent.
void remove_stale_temps(const std::filesystem::path& path);
// The same beside the file `name` of `dir`.
void remove_stale_temps(const Dir& dir, std::string_view name);

namespace test_hooks {
// Runs inside read_text after the file was checked and before it is opened, so that a test can swap
// the entry there. None (the default) outside tests.
void set_before_read_open(std::function<void()> hook);
// Runs inside write_atomic after the temporary file was written and flushed to disk and before it is
// renamed over the file, as a slow disk would leave time for. None (the default) outside tests.
void set_before_replace(std::function<void()> hook);
}  // namespace test_hooks

}  // namespace app_lib::files
