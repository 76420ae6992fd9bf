#pragma once
// Keeping a file Kelvarn cannot use under another name, so that the next save cannot destroy what it
// may still hold.
#include <expected>
#include <filesystem>
#include <string>

namespace app_lib::files {

// Renames `path` to `<path>.unreadable-<UTC time>` (with "-2", "-3", ... when that name is taken).
// The name it now has, or why it could not be moved.
std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& path);

}  // namespace app_lib::files
