#pragma once
// Whole-file reads, and whole-file writes that never leave a half-written file behind.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace app_lib::files {

// The whole file as UTF-8 text. The error reads "Is a directory (os error 21)", "No such file or
// directory (os error 2)", "read failed" or "stream did not contain valid UTF-8".
std::expected<std::string, std::string> read_text(const std::filesystem::path& path);

// Writes `content` to a temporary file beside `path` with permissions `mode`, flushes it to disk and
// renames it over `path`. A `path` that is a symbolic link is written through: the temporary file
// stands beside the file the link finally names and replaces it, the link stays. Returns false (and
// leaves `path` as it was) on any failure.
bool write_atomic(const std::filesystem::path& path, std::string_view content, mode_t mode);
// The same with the permissions a new file gets by default (0666 less the umask).
bool write_atomic(const std::filesystem::path& path, std::string_view content);

// Removes the temporary files write_atomic left beside `path` (or the file it links to) when the
// process died mid-write (they may hold accounts). Only files of exactly its names, untouched for a
// minute, so the write of another running instance is never taken away. Failures are silent.
void remove_stale_temps(const std::filesystem::path& path);

}  // namespace app_lib::files
