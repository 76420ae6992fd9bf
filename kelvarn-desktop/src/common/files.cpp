#include "common/files.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// A new file beside `path` under a random name; `temp` receives its name. -1 on failure.
int create_temp(const std::filesystem::path& path, mode_t create_mode, std::string& temp) {
    std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t r = 0;
        if (::getrandom(&r, sizeof r, 0) != sizeof r) return -1;
        temp = (dir / fmt::format(".{}.tmp-{:012x}", path.filename().string(), r & 0xFFFFFFFFFFFF)).string();
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool write_via_temp(const std::filesystem::path& path, std::string_view content, std::optional<mode_t> mode) {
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

}  // namespace app_lib::files
