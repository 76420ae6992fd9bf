#pragma once
// Keeping a file Kelvarn cannot use under another name, so that the next save cannot destroy what it
// may still hold.
#include <expected>
#include <filesystem>
#include <string>

#include "common/files.hpp"

namespace app_lib::files {

// Renames the entry `name` of `dir` (a link itself, not what it names) to `<name>.unreadable-<UTC
// time>`, with "-2", "-3", ... when that name is taken; never over another file. The name it now has,
// or why it could not be moved.
std::expected<std::string, std::string> move_aside(const Dir& dir, const std::string& name);

// The same for the file `path`, in its folder opened by the rules. The path it now has.
std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& path);

}  // namespace app_lib::files
