#include "common/files.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "common/text.hpp"

namespace app_lib::files {

namespace {

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempDigits = 12;
constexpr auto kStaleAfter = std::chrono::minutes(1);

std::string temp_prefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + std::string(kTempInfix);
}

// A new file beside `path` under a random name; `temp` receives its name. -1 on failure.
int create_temp(const std::filesystem::path& path, mode_t create_mode, std::string& temp) {
    std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t r = 0;
        if (::getrandom(&r, sizeof r, 0) != sizeof r) return -1;
        temp = (dir / fmt::format("{}{:0{}x}", temp_prefix(path), r & 0xFFFFFFFFFFFF, kTempDigits)).string();
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Where a write to `path` lands: a symbolic link is followed to the file it finally names (which need
// not exist yet), so the link stays and its target is replaced. None for a loop of links.
std::optional<std::filesystem::path> write_target(const std::filesystem::path& path) {
    std::filesystem::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return at;
        std::filesystem::path link = std::filesystem::read_symlink(at, ec);
        if (ec) return std::nullopt;
        at = link.is_absolute() ? link : at.parent_path() / link;
    }
    return std::nullopt;
}

bool write_via_temp(const std::filesystem::path& link, std::string_view content, std::optional<mode_t> mode) {
    auto target = write_target(link);
    if (!target) return false;
    const std::filesystem::path& path = *target;
    std::string temp;
    // With a given mode the file starts owner-only, so a secret is never readable by others mid-write.
    int fd = create_temp(path, mode ? 0600 : 0666, temp);
    if (fd < 0) return false;
    bool ok = !mode || fchmod(fd, *mode) == 0;
    for (std::size_t done = 0; ok && done < content.size();) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

std::string os_error(int err) { return fmt::format("{} (os error {})", std::generic_category().message(err), err); }

}  // namespace

std::expected<std::string, std::string> read_text(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::unexpected(os_error(EISDIR));
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(os_error(errno ? errno : EIO));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::unexpected(std::string("read failed"));
    if (!text::is_valid_utf8(text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
    return text;
}

bool write_atomic(const std::filesystem::path& path, std::string_view content, mode_t mode) {
    return write_via_temp(path, content, mode);
}

bool write_atomic(const std::filesystem::path& path, std::string_view content) {
    return write_via_temp(path, content, std::nullopt);
}

void remove_stale_temps(const std::filesystem::path& link) {
    auto target = write_target(link);
    if (!target) return;
    const std::filesystem::path& path = *target;
    const std::string prefix = temp_prefix(path);
    std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::string_view digits = std::string_view(name).substr(std::min(name.size(), prefix.size()));
        if (!name.starts_with(prefix) || digits.size() != kTempDigits ||
            digits.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            continue;
        std::error_code file_ec;
        if (!it->is_regular_file(file_ec) || file_ec) continue;
        auto written = it->last_write_time(file_ec);
        if (file_ec || now - written < kStaleAfter) continue;
        std::filesystem::remove(it->path(), file_ec);
    }
}

}  // namespace app_lib::files
