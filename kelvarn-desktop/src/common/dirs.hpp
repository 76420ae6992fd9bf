#pragma once
// Per-user directories, XDG style: where the data files and the log file live.
#include <filesystem>
#include <optional>

namespace app_lib::dirs {

// HOME when set and not empty, else the home directory of the real user; none without either.
std::optional<std::filesystem::path> home_dir();
// $XDG_DATA_HOME (absolute), else ~/.local/share; none without a home directory.
std::optional<std::filesystem::path> data_dir();
// $XDG_STATE_HOME (absolute), else ~/.local/state; none without a home directory.
std::optional<std::filesystem::path> log_dir();

}  // namespace app_lib::dirs
