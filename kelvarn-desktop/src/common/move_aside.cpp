#include "common/move_aside.hpp"

#include <chrono>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace app_lib::files {

std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& path) {
    auto stamp = fmt::format("{:%Y%m%dT%H%M%SZ}", std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::filesystem::path target = path;
    target += ".unreadable-" + stamp;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n) {
        target = path;
        target += fmt::format(".unreadable-{}-{}", stamp, n);
    }
    std::filesystem::rename(path, target, ec);
    if (ec) return std::unexpected(ec.message());
    return target;
}

}  // namespace app_lib::files
