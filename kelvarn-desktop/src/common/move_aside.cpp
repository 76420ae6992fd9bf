#include "common/move_aside.hpp"

#include <chrono>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace app_lib::files {

std::expected<std::string, std::string> move_aside(const Dir& dir, const std::string& name) {
    const auto stamp =
        fmt::format("{:%Y%m%dT%H%M%SZ}", std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    for (int n = 1;; ++n) {
        std::string target =
            n == 1 ? fmt::format("{}.unreadable-{}", name, stamp) : fmt::format("{}.unreadable-{}-{}", name, stamp, n);
        auto renamed = rename_unless_taken(dir, name, target);
        if (!renamed) return std::unexpected(renamed.error());
        if (*renamed) return target;
    }
}

std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    auto dir = open_dir(parent);
    if (!dir) return std::unexpected(dir.error());
    auto moved = move_aside(*dir, path.filename().string());
    if (!moved) return std::unexpected(moved.error());
    return parent / *moved;
}

}  // namespace app_lib::files
