/*
 * Gives each test an empty home directory and puts the environment back afterwards, with helpers
 * for files and the immutable flag. SetUp saves the two variables before changing them, and
 * TearDown restores those values before deleting the folder.
 */
#include "support/temp_home.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace kelvarn_test {

namespace {
// nullopt keeps an unset variable apart from one set to an empty string, so restore can unset it
// again.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}
void restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}
}  // namespace

void TempHome::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvarn-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home = pattern;
    old_home_ = env("HOME");
    old_xdg_ = env("XDG_DATA_HOME");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
}

void TempHome::TearDown() {
    restore("HOME", old_home_);
    restore("XDG_DATA_HOME", old_xdg_);
    std::error_code ec;
    // A test may have taken away the owner's rights on the folder, which would stop remove_all.
    std::filesystem::permissions(home, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(home, ec);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool set_immutable(const std::filesystem::path& dir, bool on) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only this one bit changes; the flags just read keep the others.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace kelvarn_test
