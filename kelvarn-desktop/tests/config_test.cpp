#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "config/tessik_config.hpp"
#include "support/log_capture.hpp"
#include "support/temp_home.hpp"

namespace {

using app_lib::config::TessikConfig;
using kelvarn_test::read_file;
using kelvarn_test::write_file;

constexpr std::string_view kBuiltin = "https://accounts.kelvarn.invalid/api";
const std::string kWritten = "{\n  \"server_url\": \"https://accounts.kelvarn.invalid/api\"\n}";

class ConfigTest : public kelvarn_test::TempHome {};

mode_t mode_of(const std::filesystem::path& p) {
    struct stat st{};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST_F(ConfigTest, FirstLoadCreatesTheFileWithTheBuiltInAddressAndLogsNothing) {
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(TessikConfig::load(kBuiltin).server_url, kBuiltin);
    EXPECT_EQ(TessikConfig::config_path(), config_file());
    EXPECT_EQ(read_file(config_file()), kWritten);
    EXPECT_TRUE(logs.lines().empty());
    // Written whole through a temporary file: nothing else is left beside it.
    auto entries = std::distance(std::filesystem::directory_iterator(config_file().parent_path()), {});
    EXPECT_EQ(entries, 1);
}

TEST_F(ConfigTest, NewFileGetsTheDefaultPermissionsAndAnExistingOneKeepsItsOwn) {
    const std::vector<std::pair<mode_t, mode_t>> cases = {{022, 0644}, {002, 0664}, {077, 0600}};
    for (const auto& [mask, mode] : cases) {
        std::filesystem::remove(config_file());
        mode_t old = umask(mask);
        TessikConfig::load(kBuiltin);
        umask(old);
        EXPECT_EQ(mode_of(config_file()), mode) << std::oct << mask;
    }
    // An owner-only file stays owner-only, also behind a link, whatever the umask.
    const auto target = home / "dotfiles/kelvarn.json";
    write_file(target, R"({"server_url": "x"})");
    std::filesystem::permissions(target, std::filesystem::perms(0600));
    std::filesystem::remove(config_file());
    std::filesystem::create_symlink(target, config_file());
    mode_t old = umask(0);
    TessikConfig::load(kBuiltin);
    umask(old);
    EXPECT_TRUE(std::filesystem::is_symlink(config_file()));
    EXPECT_EQ(read_file(target), kWritten);
    EXPECT_EQ(mode_of(target), 0600u);
}

// The files of the config folder other than config.json.
std::vector<std::filesystem::path> others(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path() != file) out.push_back(e.path());
    return out;
}

// A server address may carry credentials: no warning ever holds what the file says.
constexpr std::string_view kSecret = "hunter2";

struct LoadCase {
    const char* name;
    std::string content;
    std::string fault;  // what the warning says is wrong; empty for a file that is read
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigLoadCases : public ConfigTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ConfigLoadCases, AlwaysAppliesTheBuiltInAddressAndKeepsADamagedFileAside) {
    const LoadCase& c = GetParam();
    write_file(config_file(), c.content);
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(TessikConfig::load(kBuiltin).server_url, kBuiltin);
    EXPECT_EQ(read_file(config_file()), kWritten);
    auto lines = logs.lines();
    auto aside = others(config_file());
    if (c.fault.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
        EXPECT_TRUE(aside.empty());
        return;
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(), std::regex(R"(config\.json\.unreadable-\d{8}T\d{6}Z)")))
        << aside[0];
    EXPECT_EQ(read_file(aside[0]), c.content);
    EXPECT_EQ(lines, (std::vector<std::string>{"WARN app_lib::config: Failed to read " + config_file().string() + ": " +
                                                c.fault + "; moved it aside to " + aside[0].string() +
                                                ", so the built-in settings apply"}));
    for (const auto& line : lines) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigLoadCases,
    ::testing::Values(
        LoadCase{"OtherAddress", R"({"server_url": "https://elsewhere.example/api"})", ""},
        LoadCase{"ExtraMembers", R"({"theme": [1, 2], "server_url": "x", "theme": null})", ""},
        LoadCase{"PositionalArray", R"(["https://elsewhere.example/api"])", ""},
        LoadCase{"SurroundingWhitespace", " \t\r\n{\"server_url\": \"x\"}\n\n", ""},
        LoadCase{"Empty object", "{}", "missing field `server_url` at line 1 column 2"},
        LoadCase{"MissingOnLaterLine", "{\n  \"url\": 1\n }", "missing field `server_url` at line 3 column 2"},
        LoadCase{"Duplicate", R"({"server_url": "http://a:hunter2@x", "server_url": "b"})",
                 "duplicate field `server_url` at line 1 column 52"},
        LoadCase{"Number", R"({"server_url": 5})", "invalid type: integer, expected a string at line 1 column 16"},
        LoadCase{"PositionalNumber", "[\n 7]", "invalid type: integer, expected a string at line 2 column 2"},
        LoadCase{"Null", R"({"server_url": null})", "invalid type: null, expected a string at line 1 column 16"},
        LoadCase{"NotAnObject", R"("http://admin:hunter2@corp.example/api")",
                 "invalid type: string, expected struct TessikConfig at line 1 column 1"},
        LoadCase{"CaseMatters", R"({"Server_URL": "x"})", "missing field `server_url` at line 1 column 19"},
        LoadCase{"TrailingText", R"({"server_url": "x"} hunter2)",
                 "parse error at line 1, column 21: syntax error while parsing value - invalid literal; expected end of input"},
        LoadCase{"UnendedString", R"({"server_url": "http://admin:hunter2@corp.example/api)",
                 "parse error at line 1, column 54: syntax error while parsing value - invalid string: missing "
                 "closing quote"},
        LoadCase{"NotJson", "server_url=http://admin:hunter2@corp.example",
                 "parse error at line 1, column 1: syntax error while parsing value - invalid literal"},
        LoadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"server_url\": \"x\"}",
                 "parse error at line 1, column 1: syntax error while parsing value - invalid literal"},
        LoadCase{"NotUtf8", "{\"server_url\": \"\xff\xfe\"}", "stream did not contain valid UTF-8"}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::erase(n, ' ');
        return n;
    });

TEST_F(ConfigTest, DirectoryInPlaceOfTheFileIsMovedAsideWithWhatItHolds) {
    std::filesystem::create_directories(config_file());
    write_file(config_file() / "notes", "kept");
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(TessikConfig::load(kBuiltin).server_url, kBuiltin);
    EXPECT_EQ(read_file(config_file()), kWritten);
    auto aside = others(config_file());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(read_file(aside[0] / "notes"), "kept");
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"WARN app_lib::config: Failed to read " + config_file().string() +
                                                       ": Is a directory (os error 21); moved it aside to " +
                                                       aside[0].string() + ", so the built-in settings apply"}));
}

TEST_F(ConfigTest, DamagedFileThatCannotBeMovedAsideIsLeftAsItIs) {
    const std::string damaged = R"({"server_url": "http://admin:hunter2@corp.example/api")";
    write_file(config_file(), damaged);
    const auto dir = config_file().parent_path();
    // The folder takes no change: for root through the immutable flag, which stops root's writes too.
    if (geteuid() == 0) {
        if (!kelvarn_test::set_immutable(dir, true)) GTEST_SKIP() << "the file system takes no immutable flag";
    } else {
        std::filesystem::permissions(dir, std::filesystem::perms(0500));
    }
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(TessikConfig::load(kBuiltin).server_url, kBuiltin);
    if (geteuid() == 0) kelvarn_test::set_immutable(dir, false);
    std::filesystem::permissions(dir, std::filesystem::perms(0700));
    EXPECT_EQ(read_file(config_file()), damaged);
    EXPECT_TRUE(others(config_file()).empty());
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("WARN app_lib::config: Failed to read " + config_file().string() +
                                     ": parse error at line 1, column 55: syntax error while parsing object - unexpected end of input; "
                                     "expected '}'; it could not be moved aside either ("))
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with("), so it is left as it is")) << lines[0];
    EXPECT_EQ(lines[0].find(kSecret), std::string::npos) << lines[0];
}

TEST(ConfigAddress, TrailingSlashesAreAllRemoved) {
    EXPECT_EQ(app_lib::config::without_trailing_slashes("https://a.example/api///"), "https://a.example/api");
    EXPECT_EQ(app_lib::config::without_trailing_slashes(kBuiltin), kBuiltin);
    EXPECT_EQ(app_lib::config::without_trailing_slashes("///"), "");
}

}  // namespace
