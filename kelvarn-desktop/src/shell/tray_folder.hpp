#pragma once
// The folder the tray icons' images live in while Kelvarn runs: kelvarn-tray-XXXXXX in the runtime
// directory, owner-only. Its Kelvarn keeps the folder flocked from right after making it, and the file
// "lock" it holds from when that file is named, for as long as it runs; the kernel lets go of the locks
// however the process ends, so a folder whose locks can be taken belongs to a Kelvarn that has ended (a
// pid could name a new process). A start removes such folders of the user's, which a Kelvarn ended by
// SIGKILL leaves behind, an empty one too. Everything below the parent folder is done
// through descriptors, never following a link.
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fd.hpp"

namespace app_lib::shell {

class TrayFolder {
public:
    // Removes the ended folders in `parent`, then makes a new one there, its lock taken.
    static std::expected<TrayFolder, std::string> create(const std::filesystem::path& parent);
    // The same in tray_folder_parent(), removing ended folders in the temporary folder too, where a
    // start without a usable runtime directory made its folder.
    static std::expected<TrayFolder, std::string> create();

    TrayFolder(TrayFolder&&) noexcept = default;
    TrayFolder& operator=(TrayFolder&&) = delete;
    // Removes the folder and what it holds, then lets go of the lock.
    ~TrayFolder();

    const std::filesystem::path& path() const { return path_; }
    // Writes the file `name` whole (a temporary file renamed over it), owner-only.
    std::expected<void, std::string> write(std::string_view name, std::span<const unsigned char> bytes) const;

private:
    TrayFolder(std::filesystem::path path, files::Fd parent, files::Fd dir, files::Fd lock)
        : path_(std::move(path)), parent_(std::move(parent)), dir_(std::move(dir)), lock_(std::move(lock)) {}

    std::filesystem::path path_;
    files::Fd parent_;
    files::Fd dir_;
    files::Fd lock_;  // held for the folder's life
};

// $XDG_RUNTIME_DIR when it is usable (an absolute path naming a folder of the user's that nobody else
// may enter, as the runtime directory must be), else the temporary folder.
std::filesystem::path tray_folder_parent();

// Removes every folder kelvarn-tray-* in `parent` that is the user's own, not a link, not locked itself,
// and holds a lock file of the user's that nobody holds, or holds nothing but perhaps the lock file
// before its name (a start that ended while making it). The names removed.
std::vector<std::string> remove_ended_tray_folders(const std::filesystem::path& parent);

// Removes the tray folders of this process now, whichever thread calls, for an end of the process that
// runs no destructors; every later change to them waits for ever. Call right before the process ends.
// One that a change of them holds for more than a quarter of a second (a hung file system) is left.
void remove_tray_folders_before_exit();

}  // namespace app_lib::shell
