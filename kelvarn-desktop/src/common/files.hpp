#pragma once
// Whole-file writes that never leave a half-written file behind.
#include <filesystem>
#include <string_view>

#include <sys/types.h>

namespace app_lib::files {

// Writes `content` to a temporary file beside `path` with permissions `mode`, flushes it to disk and
// renames it over `path`. Returns false (and leaves `path` as it was) on any failure.
bool write_atomic(const std::filesystem::path& path, std::string_view content, mode_t mode);
// The same with the permissions a new file gets by default (0666 less the umask).
bool write_atomic(const std::filesystem::path& path, std::string_view content);

}  // namespace app_lib::files
