#include "support/temp_home.hpp"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace kelvarn_test {

namespace {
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

}  // namespace kelvarn_test
