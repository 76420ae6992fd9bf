#include <gtest/gtest.h>
#include <sys/stat.h>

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
    write_file(target, "{}");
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

struct LoadCase {
    const char* name;
    std::string content;
    std::string warning;  // expected log line ("..." at the end: its beginning); empty for none
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigLoadCases : public ConfigTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ConfigLoadCases, AlwaysAppliesTheBuiltInAddressAndRewritesTheFile) {
    const LoadCase& c = GetParam();
    write_file(config_file(), c.content);
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(TessikConfig::load(kBuiltin).server_url, kBuiltin);
    EXPECT_EQ(read_file(config_file()), kWritten);
    auto lines = logs.lines();
    if (c.warning.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
        ASSERT_EQ(lines.size(), 1u);
        if (c.warning.ends_with("..."))
            EXPECT_TRUE(lines[0].starts_with(c.warning.substr(0, c.warning.size() - 3))) << lines[0];
        else
            EXPECT_EQ(lines[0], c.warning);
    }
}

const std::string kParse = "WARN app_lib::config: Failed to parse config.json: ";
const std::string kRead = "WARN app_lib::config: Failed to read config.json: ";

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigLoadCases,
    ::testing::Values(
        LoadCase{"OtherAddress", R"({"server_url": "https://elsewhere.example/api"})", ""},
        LoadCase{"ExtraMembers", R"({"theme": [1, 2], "server_url": "x", "theme": null})", ""},
        LoadCase{"PositionalArray", R"(["https://elsewhere.example/api"])", ""},
        LoadCase{"SurroundingWhitespace", " \t\r\n{\"server_url\": \"x\"}\n\n", ""},
        LoadCase{"Empty object", "{}", kParse + "missing field `server_url` at line 1 column 2"},
        LoadCase{"MissingOnLaterLine", "{\n  \"url\": 1\n }", kParse + "missing field `server_url` at line 3 column 2"},
        LoadCase{"Duplicate", R"({"server_url": "a", "server_url": "b"})", kParse + "duplicate field `server_url` at line 1 column 35"},
        LoadCase{"Number", R"({"server_url": 5})", kParse + "invalid type: integer `5`, expected a string at line 1 column 16"},
        LoadCase{"PositionalNumber", "[\n 7]", kParse + "invalid type: integer `7`, expected a string at line 2 column 2"},
        LoadCase{"Null", R"({"server_url": null})", kParse + "invalid type: null, expected a string at line 1 column 16"},
        LoadCase{"NotAnObject", R"("https://x")", kParse + "invalid type: string \"https://x\", expected struct TessikConfig at line 1 column 1"},
        LoadCase{"CaseMatters", R"({"Server_URL": "x"})", kParse + "missing field `server_url` at line 1 column 19"},
        LoadCase{"TrailingText", R"({"server_url": "x"} trailing)", kParse + "parse error at line 1..."},
        LoadCase{"NotJson", "server_url=x", kParse + "parse error..."},
        LoadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"server_url\": \"x\"}", kParse + "parse error at line 1, column 1..."},
        LoadCase{"NotUtf8", "{\"server_url\": \"\xff\xfe\"}", kRead + "stream did not contain valid UTF-8"}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::erase(n, ' ');
        return n;
    });

TEST_F(ConfigTest, DirectoryInPlaceOfTheFileWarnsAndStillAnswersTheBuiltInAddress) {
    std::filesystem::create_directories(config_file());
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(TessikConfig::load(kBuiltin).server_url, kBuiltin);
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{
                                kRead + "Is a directory (os error 21)",
                                "WARN app_lib::config: Failed to save config.json: " + config_file().string() +
                                    ": Is a directory (os error 21)"}));
    EXPECT_TRUE(std::filesystem::is_directory(config_file()));
}

TEST(ConfigAddress, TrailingSlashesAreAllRemoved) {
    EXPECT_EQ(app_lib::config::without_trailing_slashes("https://a.example/api///"), "https://a.example/api");
    EXPECT_EQ(app_lib::config::without_trailing_slashes(kBuiltin), kBuiltin);
    EXPECT_EQ(app_lib::config::without_trailing_slashes("///"), "");
}

}  // namespace
