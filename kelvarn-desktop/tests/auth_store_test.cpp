/*
 * Exercises how a UserStore keeps accounts and the signed-in session on disk, and when it must
 * leave the disk alone. The usual path is to plant files, links, modes or a foreign lock in a
 * temporary home, build a store, change something through it, then compare the raw bytes on disk,
 * the returned messages and the captured log. Order matters: building the store takes the folder's
 * lock and reads what is there, so planting comes first, and so does the log capture where
 * start-up warnings count. The store's memory and its files may differ on purpose, which is why
 * many checks look at both. The text helpers and timestamps are tested at their own spots without
 * a fixture.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <regex>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "auth/commands.hpp"
#include "auth/ids.hpp"
#include "auth/user_store.hpp"
#include "common/text.hpp"
#include "support/in_child.hpp"
#include "support/log_capture.hpp"
#include "support/temp_home.hpp"

namespace {

using app_lib::auth::AuthResult;
using app_lib::auth::AuthState;
using app_lib::auth::UserStore;
using app_lib::json::Json;
using kelvarn_test::read_file;
using kelvarn_test::write_file;

// The .invalid top-level domain is reserved and never resolves, so no test can reach a real server
// through this address. It has no trailing slash, so server_url() must give it back unchanged.
constexpr std::string_view kBuiltin = "https://accounts.kelvarn.invalid/api";

// One account as compact JSON. The doubled braces are fmt escapes for single ones. The extra text
// lands after the last member, so it must bring its own leading comma, as in ,"role":{"x":[1]};
// being an argument, its braces are not read as format fields. Several tests find members by regex
// in this exact spelling without spaces, and the column 192 expected further down counts its
// characters, so changing the text breaks them.
std::string record(std::string_view email, std::string_view extra = "") {
    return fmt::format(R"({{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","email":"{}","name":"Ada","company":"Acme",)"
                       R"("password_hash":"","password_salt":"","created_at":"2025-01-02T03:04:05+00:00",)"
                       R"("endpoints":0,"team_size":3,"failed_attempts":0,"locked_until":null{}}})",
                       email, extra);
}

// Permission bits without the file type. stat follows symbolic links, so for a link this is the
// mode of its target. The struct starts zeroed, so a path that is not there gives 0 and fails the
// comparisons with 0700 or 0600.
mode_t mode_of(const std::filesystem::path& p) {
    struct stat st{};
    stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

// Adds the paths and readers for the store's two files to the temporary home. googletest builds a
// new fixture object for each test, so nothing held in it carries over from one test to the next.
class StoreTest : public kelvarn_test::TempHome {
protected:
    std::filesystem::path users_file() const { return store_dir() / "users.json"; }
    std::filesystem::path session_file() const { return store_dir() / "session.json"; }
    // Parses the file anew on each call, so it shows what was really saved and not what a store
    // has in memory.
    Json users_json() const { return Json::parse(read_file(users_file())); }
    // A store whose users.json holds `users` and whose session names a@b.c.
    std::unique_ptr<UserStore> open_with(std::string_view users) {
        write_file(users_file(), users);
        write_file(session_file(), R"(["tok","a@b.c"])");
        return std::make_unique<UserStore>(kBuiltin);
    }
    // The folder must exist, as the iterator throws otherwise. The entries come in no fixed order,
    // so callers check the count before they use the first one.
    std::vector<std::filesystem::path> moved_aside() const {
        std::vector<std::filesystem::path> out;
        for (auto& e : std::filesystem::directory_iterator(store_dir()))
            if (e.path().filename().string().starts_with("users.json.unreadable-")) out.push_back(e.path());
        return out;
    }
};

// Starting makes the data folder and the settings file, but the account and session files first
// appear with a save. A missing users.json is therefore an ordinary first start and not damage.
TEST_F(StoreTest, FirstStartMakesAnOwnerOnlyDirectoryAndNoFiles) {
    UserStore store(kBuiltin);
    EXPECT_EQ(store.data_dir(), store_dir());
    EXPECT_EQ(mode_of(store_dir()), 0700u);
    EXPECT_EQ(store.get_auth_state(), AuthState::signed_out());
    EXPECT_EQ(store.get_session_email(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(users_file()));
    EXPECT_FALSE(std::filesystem::exists(session_file()));
    EXPECT_EQ(store.server_url(), kBuiltin);
    EXPECT_TRUE(std::filesystem::exists(config_file()));
}

// Pins the bytes on disk, since files written by one start must be readable by the next. The
// accounts are indented by two spaces with the members in a fixed order and no final newline,
// while the session is a compact array of token and e-mail.
TEST_F(StoreTest, SavedFilesHaveTheirExactFormAndAreOwnerOnly) {
    UserStore store(kBuiltin);
    auto result = store.oauth_login("a@b.c", "Ada", "GitHub");
    ASSERT_TRUE(result.success);
    const auto& token = *result.state.session_token;
    EXPECT_EQ(read_file(session_file()), "[\"" + token + "\",\"a@b.c\"]");
    // The id and creation time are made at sign-in and cannot be known beforehand, so they are
    // taken from the result and put into the expected text.
    const auto& u = *result.state.user;
    EXPECT_EQ(read_file(users_file()), fmt::format(R"({{
  "a@b.c": {{
    "id": "{}",
    "email": "a@b.c",
    "name": "Ada",
    "company": null,
    "password_hash": "oauth:github",
    "password_salt": "",
    "created_at": "{}",
    "endpoints": 0,
    "team_size": 1,
    "failed_attempts": 0,
    "locked_until": null
  }}
}})",
                                                   u.id, u.created_at));
    EXPECT_EQ(mode_of(users_file()), 0600u);
    EXPECT_EQ(mode_of(session_file()), 0600u);
    // The result handed to callers carries a smaller user than the file does: the password hash
    // and salt, the failed attempts and the lock time must not appear in it.
    EXPECT_EQ(app_lib::json::compact(Json(result)),
              fmt::format(R"({{"success":true,"message":"Signed in with GitHub","state":{{"logged_in":true,"user":)"
                          R"({{"id":"{}","email":"a@b.c","name":"Ada","company":null,"created_at":"{}","endpoints":0,)"
                          R"("team_size":1}},"session_token":"{}"}}}})",
                          u.id, u.created_at, token));
    // Only the two files and the lock file (and no temporary leftovers) are in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store_dir()), {}), 3);

    // Signing out writes the JSON value null over the session instead of deleting the file, and
    // leaves the accounts alone.
    store.logout();
    EXPECT_EQ(read_file(session_file()), "null");
    // The first store is still alive here, so two stores in one process must be able to use the
    // same folder. The equal id below shows that the account was found again and not made anew
    // from the empty name and provider.
    UserStore reopened(kBuiltin);
    EXPECT_EQ(reopened.get_session_email(), std::nullopt);
    EXPECT_EQ(reopened.oauth_login("a@b.c", "", "").state.user->id, u.id);  // the account survived
}

TEST_F(StoreTest, StartUpRemovesStaleTemporaryFilesOfItsOwnNamesOnly) {
    std::filesystem::create_directories(store_dir());
    auto config_dir = app_lib::config::TessikConfig::config_path().parent_path();
    std::filesystem::create_directories(config_dir);
    // Five minutes in the past has to count as stale. A file written just now may belong to a save
    // still under way, so age matters as well as the name.
    auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    // The time is set after the write, since writing would move it back to the present.
    auto make = [&](const std::filesystem::path& file, bool stale) {
        write_file(file, R"({"a@b.c":{}})");
        if (stale) std::filesystem::last_write_time(file, old);
        return file;
    };
    // A temporary name is a dot, the final file name, ".tmp-" and exactly twelve lower-case hex
    // digits. The kept list breaks one condition at a time: too fresh, thirteen digits, upper-case
    // digits, another base name, and no leading dot.
    std::vector<std::filesystem::path> removed{make(store_dir() / ".users.json.tmp-0123456789ab", true),
                                               make(store_dir() / ".session.json.tmp-ffffffffffff", true),
                                               make(config_dir / ".config.json.tmp-00000000beef", true)};
    std::vector<std::filesystem::path> kept{make(store_dir() / ".users.json.tmp-0a1b2c3d4e5f", false),  // being written
                                            make(store_dir() / ".users.json.tmp-0123456789abc", true),
                                            make(store_dir() / ".users.json.tmp-0123456789AB", true),
                                            make(store_dir() / ".other.json.tmp-0123456789ab", true),
                                            make(store_dir() / "users.json.tmp-0123456789ab", true)};
    UserStore store(kBuiltin);
    for (const auto& file : removed) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

TEST_F(StoreTest, ExistingDirectoryIsTightenedToOwnerOnly) {
    std::filesystem::create_directories(store_dir());
    // The mode is set explicitly because the one create_directories gives depends on the umask.
    chmod(store_dir().c_str(), 0755);
    UserStore store(kBuiltin);
    EXPECT_EQ(mode_of(store_dir()), 0700u);
}

// One users.json text and what a start must make of it. PrintTo is found by googletest through
// argument-dependent lookup and puts the short name in failure output instead of the whole value.
struct UsersCase {
    const char* name;
    std::string content;
    bool readable;
    std::string signed_in_name;  // of a@b.c, when readable
    friend void PrintTo(const UsersCase& c, std::ostream* os) { *os << c.name; }
};

// One bad record makes the whole file unreadable; the good parts are not rescued. Repeats are
// treated by level: an account key given twice takes the later record, so "Later" wins, while a
// member given twice inside a record is a fault. An absent company is accepted, but an absent
// failed_attempts is not. Counts must be whole and not negative, and 4294967296 is 2^32, one more
// than an unsigned 32-bit number can hold.
class UsersFileCases : public StoreTest, public ::testing::WithParamInterface<UsersCase> {};

TEST_P(UsersFileCases, ReadsTheAccountsOrMovesTheFileAside) {
    const UsersCase& c = GetParam();
    auto store = open_with(c.content);
    auto state = store->get_auth_state();
    if (c.readable) {
        ASSERT_TRUE(state.logged_in);
        EXPECT_EQ(state.user->name, c.signed_in_name);
        EXPECT_TRUE(moved_aside().empty());
        EXPECT_EQ(read_file(users_file()), c.content);  // untouched until a save
        return;
    }
    EXPECT_EQ(state, AuthState::signed_out());
    auto aside = moved_aside();
    // Fatal on purpose, since the lines below index the first entry. No other file has the time's
    // own name here, so the name ends at the Z without a number after it.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                 std::regex(R"(users\.json\.unreadable-\d{8}T\d{6}Z)")));
    EXPECT_EQ(read_file(aside[0]), c.content);
    // The next save writes the accounts in memory without destroying the unreadable file.
    EXPECT_TRUE(store->cache_user("new@b.c", "New", std::nullopt));
    EXPECT_EQ(users_json().size(), 1u);
    EXPECT_TRUE(users_json().contains("new@b.c"));
    EXPECT_EQ(read_file(aside[0]), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UsersFileCases,
    ::testing::Values(
        UsersCase{"Valid", "{\"a@b.c\":" + record("a@b.c") + "}", true, "Ada"},
        UsersCase{"ExtraMember", "{\"a@b.c\":" + record("a@b.c", R"(,"role":{"x":[1]})") + "}", true, "Ada"},
        UsersCase{"LaterKeyWins",
                  "{\"a@b.c\":" + record("a@b.c") + ",\"a@b.c\":" +
                      std::regex_replace(record("a@b.c"), std::regex("\"Ada\""), "\"Later\"") + "}",
                  true, "Later"},
        UsersCase{"CompanyAbsent",
                  "{\"a@b.c\":" + std::regex_replace(record("a@b.c"), std::regex(R"("company":"Acme",)"), "") + "}",
                  true, "Ada"},
        UsersCase{"MissingFailedAttempts",
                  "{\"a@b.c\":" + std::regex_replace(record("a@b.c"), std::regex(R"("failed_attempts":0,)"), "") + "}",
                  false, ""},
        UsersCase{"NegativeEndpoints",
                  "{\"a@b.c\":" + std::regex_replace(record("a@b.c"), std::regex(R"("endpoints":0)"), R"("endpoints":-1)") + "}",
                  false, ""},
        UsersCase{"FractionalEndpoints",
                  "{\"a@b.c\":" + std::regex_replace(record("a@b.c"), std::regex(R"("endpoints":0)"), R"("endpoints":1.5)") + "}",
                  false, ""},
        UsersCase{"FailedAttemptsBeyond32Bits",
                  "{\"a@b.c\":" + std::regex_replace(record("a@b.c"), std::regex(R"("failed_attempts":0)"), R"("failed_attempts":4294967296)") + "}",
                  false, ""},
        UsersCase{"MemberNamedTwice", "{\"a@b.c\":" + record("a@b.c", R"(,"name":"Twice")") + "}", false, ""},
        UsersCase{"NotAnObject", "[]", false, ""},
        UsersCase{"NotJson", "{\"a@b.c\":", false, ""},
        UsersCase{"ByteOrderMark", "\xEF\xBB\xBF{\"a@b.c\":" + record("a@b.c") + "}", false, ""},
        UsersCase{"NotUtf8", "{\"a@b.c\":" + record("a@b.c") + "}\xff", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, CompanyNullAndAbsentBothReadAsNoneAndAreWrittenAsNull) {
    // The pattern includes the quotes around Acme, so the member becomes a bare null and not the
    // string "null".
    auto store = open_with("{\"a@b.c\":" + std::regex_replace(record("a@b.c"), std::regex(R"("Acme")"), "null") + "}");
    EXPECT_EQ(store->get_auth_state().user->company, std::nullopt);
    EXPECT_TRUE(store->save_users());
    EXPECT_TRUE(users_json()["a@b.c"]["company"].is_null());
    EXPECT_FALSE(users_json()["a@b.c"].contains("role"));
}

TEST_F(StoreTest, SessionFileForms) {
    // A session counts only as an array of exactly two strings. One or three elements, an object
    // with the same data, a number for the e-mail or a byte order mark all read as signed out,
    // while white space around and inside the array does no harm.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"null", std::nullopt},
        {R"(["tok"])", std::nullopt},
        {R"(["tok","a@b.c","x"])", std::nullopt},
        {R"({"token":"tok","email":"a@b.c"})", std::nullopt},
        {R"(["tok",5])", std::nullopt},
        {"\xEF\xBB\xBF[\"tok\",\"a@b.c\"]", std::nullopt},
        {" [\"tok\", \"a@b.c\"]\n", "a@b.c"},
    };
    for (const auto& [content, email] : cases) {
        write_file(session_file(), content);
        UserStore store(kBuiltin);
        EXPECT_EQ(store.get_session_email(), email) << content;
        // Unlike a damaged users.json, which is moved aside, a session that cannot be used stays
        // where it is, byte for byte.
        EXPECT_EQ(read_file(session_file()), content);  // never rewritten by reading
    }
}

// A damaged session.json or users.json is said in the log by the place and the kind of fault; what
// the file holds (the session token, hashes, e-mails) never reaches it, not even in part.
TEST_F(StoreTest, DamagedFilesAreLoggedWithoutTheirText) {
    // The length of 32 characters enters the expected columns. For the unclosed token, the bracket
    // and quote plus 32 make 34 characters, so the input ends at column 35. In the bare e-mail
    // case the closing quote is column 35, the comma 36, the space 37 and the stray letter 38.
    const std::string secret = "Zq8vT3kW9mXr2LpN5sHy7bCd4fGj6aEu";
    struct Case {
        const char* name;
        const char* file;
        std::string content;
        std::string error;  // between "Failed to read <path>: " and "; "
    };
    const std::string unclosed_email = "{\"a@b.c\":{\"id\":\"" + secret;
    // Syntax faults point to where parsing stopped, and faults of type to where the wrong value
    // begins. For the hash, the 9 characters before the record and the 182 inside it up to the
    // value put its opening quote at column 192. The overflowing number is a 1 with 400 zeros,
    // beyond the range of a double, and its last digit is column 402 after the bracket.
    for (const auto& c : std::vector<Case>{
             {"token never closed", "session.json", "[\"" + secret,
              "parse error at line 1, column 35: syntax error while parsing value - invalid string: missing closing quote"},
             {"token alone", "session.json", "\"" + secret + "\"",
              "invalid type: string, expected a tuple of two strings at line 1 column 1"},
             {"bare e-mail", "session.json", "[\"" + secret + "\", a@b.c]",
              "parse error at line 1, column 38: syntax error while parsing value - invalid literal"},
             {"number too large", "session.json", "[1" + std::string(400, '0') + "]",
              "parse error at line 1, column 402: number overflow"},
             {"hash where a count belongs", "users.json",
              "{\"a@b.c\":" + std::regex_replace(record("a@b.c"), std::regex(R"("endpoints":0)"), "\"endpoints\":\"" + secret + "\"") + "}",
              "invalid type: string, expected u64 at line 1 column 192"},
             {"id never closed", "users.json", unclosed_email,
              "parse error at line 1, column 49: syntax error while parsing value - invalid string: missing closing quote"},
             {"a list of accounts", "users.json", "\n [\"" + secret + "\"]",
              "invalid type: sequence, expected a map at line 2 column 2"},
         }) {
        SCOPED_TRACE(c.name);
        // Leaves just the one damaged file, so the single log line expected below can come from
        // nothing else. write_file has to make the folder again.
        std::filesystem::remove_all(store_dir());
        write_file(store_dir() / c.file, c.content);
        kelvarn_test::LogCapture log;
        UserStore store(kBuiltin);
        EXPECT_FALSE(store.get_auth_state().logged_in);
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << fmt::format("{}", fmt::join(lines, "\n"));
        EXPECT_TRUE(lines[0].starts_with(
            fmt::format("WARN app_lib::auth: Failed to read {}: {}; ", (store_dir() / c.file).string(), c.error)))
            << lines[0];
        // Slides a window of six characters over the secret, from offset 0 to 26, which makes 27
        // pieces. A log line that quoted even six characters in a row from any place in it would
        // fail here.
        for (std::size_t at = 0; at + 6 <= secret.size(); ++at)
            EXPECT_EQ(lines[0].find(secret.substr(at, 6)), std::string::npos) << lines[0];
    }
}

TEST_F(StoreTest, ServerUrlDropsEveryTrailingSlash) {
    UserStore store("https://accounts.kelvarn.invalid/api///");
    EXPECT_EQ(store.server_url(), "https://accounts.kelvarn.invalid/api");
}

TEST_F(StoreTest, SessionWithoutItsAccountReadsSignedOutAndIsKept) {
    auto store = open_with("{}");
    EXPECT_EQ(app_lib::auth::get_auth_state(*store), AuthState::signed_out());
    EXPECT_EQ(store->get_session_email(), "a@b.c");
    auto result = app_lib::auth::update_profile(*store, "Bob", std::nullopt);
    EXPECT_EQ(result, (AuthResult{false, "Not logged in", AuthState::signed_out()}));
    EXPECT_EQ(read_file(users_file()), "{}");
    EXPECT_EQ(read_file(session_file()), R"(["tok","a@b.c"])");
}

TEST_F(StoreTest, UpdateProfileWithoutSessionWritesNothing) {
    UserStore store(kBuiltin);
    auto result = store.update_profile("Bob", "Co");
    EXPECT_EQ(result, (AuthResult{false, "Not logged in", AuthState::signed_out()}));
    EXPECT_FALSE(std::filesystem::exists(users_file()));
}

TEST_F(StoreTest, UpdateProfileTrimsAndKeepsWhatIsNotGiven) {
    auto store = open_with("{\"a@b.c\":" + record("a@b.c") + "}");
    struct Step {
        std::optional<std::string> name, company;
        std::string want_name;
        std::optional<std::string> want_company;
    };
    // The steps build on each other, since one store lives through them all. A blank name is
    // ignored and the old one stays, but a blank company clears the field; nullopt leaves either
    // alone. In the second step the name is nothing but white space, so Grace Hopper stays, while
    // " Navy " is stored as Navy. U+00A0 and U+3000 count as white space too.
    const std::vector<Step> steps = {
        {"  Grace Hopper \u00a0", std::nullopt, "Grace Hopper", "Acme"},
        {" \t\u3000", " Navy ", "Grace Hopper", "Navy"},
        {"", std::nullopt, "Grace Hopper", "Navy"},
        {std::nullopt, "   ", "Grace Hopper", std::nullopt},
        {std::nullopt, "Yale", "Grace Hopper", "Yale"},
        {std::nullopt, "", "Grace Hopper", std::nullopt},
    };
    for (const auto& s : steps) {
        // With the file gone, finding it again proves that this very step wrote it. It also shows
        // that a save writes the whole record from memory: team_size is still the 3 read at the
        // start.
        std::filesystem::remove(users_file());
        auto result = store->update_profile(s.name, s.company);
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.message, "Profile updated");
        EXPECT_EQ(result.state.user->name, s.want_name);
        EXPECT_EQ(result.state.user->company, s.want_company);
        auto saved = users_json()["a@b.c"];  // written every time, also when nothing changed
        EXPECT_EQ(saved["name"], s.want_name);
        EXPECT_EQ(saved["company"], s.want_company ? Json(*s.want_company) : Json(nullptr));
        EXPECT_EQ(saved["team_size"], 3);
    }
    std::filesystem::remove(users_file());
    EXPECT_TRUE(store->update_profile(std::nullopt, std::nullopt).success);
    EXPECT_TRUE(std::filesystem::exists(users_file()));
}

TEST_F(StoreTest, LogoutWhileSignedOutStillWritesNull) {
    // There is no session to end, yet the file must appear with null in it, so signing out leaves
    // the same state on disk whatever came before.
    UserStore store(kBuiltin);
    EXPECT_EQ(app_lib::auth::logout(store), AuthState::signed_out());
    EXPECT_EQ(read_file(session_file()), "null");
}

TEST_F(StoreTest, CacheUserKeepsKnownRecordsAndMakesNewOnes) {
    auto store = open_with("{\"a@b.c\":" + record("a@b.c") + "}");
    auto before = users_json()["a@b.c"];
    // For a known account an empty name means no change, and the company passed in is ignored. A
    // name that is not empty replaces the old one as it stands, spaces included, unlike in
    // update_profile, which trims.
    EXPECT_TRUE(store->cache_user("a@b.c", "", "Other"));
    EXPECT_EQ(users_json()["a@b.c"], before);  // rewritten, unchanged
    EXPECT_TRUE(store->cache_user("a@b.c", "  Spaced  ", "Other"));
    EXPECT_EQ(users_json()["a@b.c"]["name"], "  Spaced  ");
    EXPECT_EQ(users_json()["a@b.c"]["company"], "Acme");
    EXPECT_EQ(users_json()["a@b.c"]["id"], before["id"]);

    // A new account may have an empty name, and a company of white space alone is stored as null.
    // The e-mail is used as the key without trimming or lower-casing, which is the difference from
    // oauth_login.
    EXPECT_TRUE(store->cache_user("A@b.c", "", " \t "));
    EXPECT_TRUE(store->cache_user("new@b.c", "New", "  Initech "));
    auto all = users_json();
    ASSERT_EQ(all.size(), 3u);  // keys compare exactly: A@b.c is another account
    EXPECT_EQ(all["A@b.c"]["name"], "");
    EXPECT_TRUE(all["A@b.c"]["company"].is_null());
    EXPECT_EQ(all["new@b.c"]["company"], "Initech");
    EXPECT_EQ(all["new@b.c"]["password_hash"], "");
    EXPECT_EQ(all["new@b.c"]["team_size"], 1);
    EXPECT_NE(all["new@b.c"]["id"], all["A@b.c"]["id"]);
    // The form of a random UUID: the third group starts with the version digit 4 and the fourth
    // with one of 8, 9, a or b for the variant.
    EXPECT_TRUE(std::regex_match(all["new@b.c"]["id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
}

// The map is a hash map; the file lists the accounts by e-mail, so saves do not reshuffle it.
TEST_F(StoreTest, AccountsAreWrittenInEmailOrderOnEverySave) {
    // The order goes by bytes and not by alphabet: upper-case Z (0x5A) sorts before lower-case a
    // (0x61), so Zed comes first.
    const std::vector<std::string> order{"Zed@b.c", "a@b.c", "b@b.c", "c@b.c", "m@b.c", "x@b.c", "y@b.c", "z@b.c"};
    std::string file = "{";
    // The accounts go in out of order, so the sorted result cannot come from the input. The text
    // starts as a lone brace, so a size above 1 means that an account is already there and a comma
    // is needed.
    for (const char* email : {"m@b.c", "Zed@b.c", "y@b.c", "a@b.c", "c@b.c", "z@b.c", "b@b.c", "x@b.c"})
        file += fmt::format("{}\"{}\":{}", file.size() > 1 ? "," : "", email, record(email));
    auto store = open_with(file + "}");
    EXPECT_TRUE(store->save_users());
    const std::string first = read_file(users_file());
    std::vector<std::string> written;
    const Json saved = users_json();
    // Json keeps members in the order they were written, as the exact text of the sign-in result
    // also relies on, so this walk gives the order in the file and not one made by the parser.
    for (const auto& [email, _] : saved.items()) written.push_back(email);
    EXPECT_EQ(written, order);
    EXPECT_TRUE(store->cache_user("b@b.c", "Bea", std::nullopt));  // one account changed, none moved
    std::string second = read_file(users_file());
    // Each record is named Ada, so putting that name back in the one place that changed must give
    // the first file again. The 5 is the quoted name's length, and had "Bea" not been saved,
    // replace would throw for a position past the end.
    EXPECT_EQ(second.replace(second.find("\"Bea\""), 5, "\"Ada\""), first);
}

// A users.json that is a symbolic link stays one: the save replaces the file it names, atomically,
// and leaves no temporary file behind on either side.
TEST_F(StoreTest, SavingThroughASymbolicLinkReplacesItsTarget) {
    std::filesystem::create_directories(store_dir());
    const auto elsewhere = home / "synced";
    std::filesystem::create_directories(elsewhere / "deeper");
    struct Case {
        std::filesystem::path link;  // as users.json holds it
        std::filesystem::path target;
        std::filesystem::path hop;  // a second link between the two, when not empty
    };
    // The first link is absolute. The second is relative and must be resolved from the data
    // folder, three levels below the home, and not from the working directory. The third goes
    // through hop.json, whose own relative target counts from the folder that hop.json is in.
    for (const auto& [link, target, hop] : std::vector<Case>{
             {elsewhere / "users.json", elsewhere / "users.json", {}},
             {"../../../synced/deeper/accounts.json", elsewhere / "deeper/accounts.json", {}},
             {elsewhere / "hop.json", elsewhere / "deeper/final.json", "deeper/final.json"}}) {
        std::filesystem::remove(users_file());
        if (!hop.empty()) std::filesystem::create_symlink(hop, elsewhere / "hop.json");
        write_file(target, "{\"a@b.c\":" + record("a@b.c") + "}");
        // A new file of the store's own gets 0600, so 0640 shows whether the mode was carried over
        // from the file being replaced.
        std::filesystem::permissions(target, std::filesystem::perms(0640));
        std::filesystem::create_symlink(link, users_file());
        {
            // The store ends with this block, before the checks and before the next round changes
            // the link, so each round has a start of its own.
            UserStore store(kBuiltin);
            EXPECT_TRUE(store.cache_user("new@b.c", "New", std::nullopt));
        }
        EXPECT_TRUE(std::filesystem::is_symlink(users_file())) << link;
        EXPECT_EQ(std::filesystem::read_symlink(users_file()), link);
        EXPECT_EQ(Json::parse(read_file(target)).size(), 2u) << link;
        EXPECT_EQ(mode_of(target), 0640u);  // the file keeps its own permissions
        // Temporary files begin with a dot. The link's folder and the target's are both searched,
        // as a save through a link could leave one on either side.
        for (const auto& dir : {store_dir(), elsewhere, elsewhere / "deeper"})
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        std::filesystem::remove(target);
        if (!hop.empty()) std::filesystem::remove(elsewhere / "hop.json");
    }
    // A link to a file not there yet creates it; a loop of links is a failed save that changes nothing.
    std::filesystem::remove(users_file());
    std::filesystem::create_symlink(elsewhere / "later.json", users_file());
    // This one store sees both links below, so the link has to be followed at each save and not
    // once at the start.
    UserStore store(kBuiltin);
    EXPECT_TRUE(store.cache_user("a@b.c", "Ada", std::nullopt));
    EXPECT_TRUE(Json::parse(read_file(elsewhere / "later.json")).contains("a@b.c"));
    std::filesystem::remove(users_file());
    // A link named users.json that points to users.json leads back to itself and never reaches a
    // file. The save must report failure and leave the link in place, not put a plain file over
    // it.
    std::filesystem::create_symlink("users.json", users_file());
    EXPECT_FALSE(store.save_users());
    EXPECT_EQ(std::filesystem::read_symlink(users_file()), "users.json");
}

TEST_F(StoreTest, SaveIntoARemovedDirectoryIsLoggedAndMemoryKeepsTheChange) {
    UserStore store(kBuiltin);
    std::filesystem::remove_all(store_dir());
    // Begins after the folder is gone, so the single line expected below comes from the sign-in.
    // That sign-in changes both the accounts and the session, yet the reason is logged once.
    kelvarn_test::LogCapture logs;
    auto result = store.oauth_login("a@b.c", "Ada", "Google");
    // A sign-in that could not be saved still succeeds, since it holds for the running process;
    // the message carries the warning. update_profile differs and reports failure when its change
    // is not kept.
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "Signed in with Google. The account could not be kept on this computer, so you will "
                              "need to sign in again the next time Kelvarn starts");
    EXPECT_TRUE(result.state.logged_in);
    EXPECT_FALSE(std::filesystem::exists(store_dir()));
    EXPECT_EQ(store.get_auth_state().user->name, "Ada");
    EXPECT_EQ(logs.lines(), std::vector<std::string>{fmt::format(
                                "WARN app_lib::auth: The data directory {0} that this process holds is no longer the one "
                                "at that path ({0}: No such file or directory (os error 2)); changes are kept in memory only",
                                store_dir().string())});
}

// A folder moved away while its holder runs, and another made at the path (as a later start makes
// it): the saves land in neither, and the log says why once. Moved back, it takes them again.
TEST_F(StoreTest, SavesGoOnlyToTheHeldFolderWhileTheDataPathLeadsToIt) {
    UserStore store(kBuiltin);
    ASSERT_EQ(store.oauth_login("a@b.c", "Ada", "GitHub").message, "Signed in with GitHub");
    const std::string users_before = read_file(users_file()), session_before = read_file(session_file());
    const auto moved = home / "moved";
    std::filesystem::rename(store_dir(), moved);
    // The path exists again but names another folder. Checking that the path exists would not be
    // enough: the store must notice that it is not the folder it holds.
    std::filesystem::create_directories(store_dir());
    {
        kelvarn_test::LogCapture logs;
        // The wording fits what the next start would find at the path. The new folder has no
        // session, so the user will have to sign in; where the old session is still there, as in
        // later tests, the message names the account that will come back.
        EXPECT_EQ(store.oauth_login("b@c.d", "Bea", "GitHub").message,
                  "Signed in with GitHub. The account could not be kept on this computer, so you will need to sign in "
                  "again the next time Kelvarn starts");
        EXPECT_FALSE(store.update_profile("Grace", std::nullopt).success);
        EXPECT_EQ(logs.lines(), std::vector<std::string>{fmt::format(
                                    "WARN app_lib::auth: The data directory {0} that this process holds is no longer the "
                                    "one at that path ({0} is now another folder); changes are kept in memory only",
                                    store_dir().string())});
    }
    EXPECT_TRUE(std::filesystem::is_empty(store_dir()));
    EXPECT_EQ(read_file(moved / "users.json"), users_before);
    EXPECT_EQ(read_file(moved / "session.json"), session_before);

    std::filesystem::remove(store_dir());
    std::filesystem::rename(moved, store_dir());
    EXPECT_TRUE(store.update_profile("Grace", std::nullopt).success);
    EXPECT_EQ(users_json()["b@c.d"]["name"], "Grace");
}

// A folder that takes no new file has no lock file: it is read, and nothing is written there or
// through its links, whatever the changes; each says it was not kept.
TEST_F(StoreTest, FolderThatTakesNoNewFileIsReadAndNeverWritten) {
    std::filesystem::create_directories(store_dir());
    const auto linked = home / "dotfiles/users.json";
    write_file(linked, fmt::format(R"({{"a@b.c":{}}})", record("a@b.c")));
    std::filesystem::create_symlink(linked, users_file());
    write_file(session_file(), R"(["tok","a@b.c"])");
    const std::string users_before = read_file(linked);
    // Mode 0500 keeps a normal user from making files in the folder. Root passes such permission
    // checks, so for root the immutable flag has to do it.
    if (::geteuid() != 0) {
        std::filesystem::permissions(store_dir(), std::filesystem::perms(0500));
    } else if (!kelvarn_test::set_immutable(store_dir(), true)) {
        GTEST_SKIP() << "the file system takes no immutable flag";
    }
    // Declared outside the block so that the log text outlives the capture. The folder is opened
    // up again before the checks on it, so that a failure does not leave behind a folder that
    // cannot be removed.
    std::string lines;
    {
        kelvarn_test::LogCapture logs;
        UserStore store(kBuiltin);
        EXPECT_EQ(store.get_auth_state().user->name, "Ada");
        EXPECT_EQ(store.oauth_login("b@c.d", "Bea", "GitHub").message,
                  "Signed in with GitHub. The sign-in could not be kept on this computer: Kelvarn will sign a@b.c in "
                  "again the next time it starts");
        EXPECT_EQ(store.update_profile("Grace", std::nullopt).message,
                  "Profile could not be saved on this computer; the change lasts only until Kelvarn closes");
        EXPECT_EQ(store.logout().notice, "You are signed out, but the sign-out could not be kept on this computer: "
                                         "Kelvarn will sign a@b.c in the next time it starts.");
        EXPECT_EQ(store.load_config(kBuiltin).server_url, kBuiltin);
        lines = fmt::format("{}", fmt::join(logs.lines(), "\n"));
    }
    if (::geteuid() != 0) std::filesystem::permissions(store_dir(), std::filesystem::perms(0700));
    else kelvarn_test::set_immutable(store_dir(), false);
    // Compared as a prefix, because the system's error text that follows depends on which of the
    // two ways closed the folder. The check after it makes sure that the refused changes added no
    // lines of their own.
    EXPECT_TRUE(lines.starts_with(fmt::format("WARN app_lib::auth: Reading the data directory {} without its lock, as it "
                                              "takes no new file ({}: ",
                                              store_dir().string(), (store_dir() / app_lib::auth::kLockFile).string())))
        << lines;
    EXPECT_EQ(lines.find('\n'), std::string::npos) << lines;
    EXPECT_EQ(read_file(linked), users_before);
    EXPECT_EQ(read_file(session_file()), R"(["tok","a@b.c"])");
    EXPECT_FALSE(std::filesystem::exists(store_dir() / app_lib::auth::kLockFile));
    EXPECT_FALSE(std::filesystem::exists(config_file())) << "the settings were written without the lock";
}

TEST_F(StoreTest, ProviderSignInFindsTheAccountByNormalisedEmail) {
    UserStore store(kBuiltin);
    // The e-mail is trimmed and lower-cased by Unicode rules before the lookup: U+00C4 becomes
    // U+00E4 and the trailing U+3000 goes. The name is trimmed but keeps its case, and the
    // provider is lower-cased in the stored hash but not in the message.
    auto first = store.oauth_login("  \u00c4DA@Example.COM\u3000", "  Ada L ", "GitHub");
    EXPECT_EQ(first.message, "Signed in with GitHub");
    EXPECT_EQ(first.state.user->email, "\u00e4da@example.com");
    EXPECT_EQ(first.state.user->name, "Ada L");
    EXPECT_EQ(users_json()["\u00e4da@example.com"]["password_hash"], "oauth:github");

    // Another spelling of the same address finds the first account, whose name and hash stay as
    // they were. The session token is new with each sign-in.
    auto again = store.oauth_login("\u00e4da@EXAMPLE.com", "Someone Else", "");
    EXPECT_EQ(again.message, "Signed in with ");
    EXPECT_EQ(again.state.user, first.state.user);  // the account stays unchanged
    EXPECT_NE(again.state.session_token, first.state.session_token);
    EXPECT_EQ(users_json().size(), 1u);
}

TEST(TextHelpers, TrimAndLowerCaseFollowUnicode) {
    using app_lib::text::to_lower;
    using app_lib::text::trim;
    EXPECT_EQ(trim("\u2003\t a b \u00a0\u3000"), "a b");
    EXPECT_EQ(trim(" \u200b "), "\u200b");  // zero-width space is not White_Space
    EXPECT_EQ(trim("   "), "");
    // Lower-casing cannot go character by character. A sigma at the end of a word becomes ς and
    // elsewhere σ, and İ becomes two code points, i and a combining dot, so the text may also
    // change its length in bytes.
    EXPECT_EQ(to_lower("ÀÉÎ ΣΑΣ İ ẞ Ǆ"), "àéî σας i\u0307 ß ǆ");
    EXPECT_EQ(to_lower("Ada@Example.COM"), "ada@example.com");
}

TEST(TextHelpers, LossyUtf8ReplacesEachMaximalInvalidSubpartOnce) {
    // U+FFFD in UTF-8. A cut-off sequence that began validly, such as E2 82 or F0 9F 98, gives one
    // of these for all its bytes. Where the second byte is already not allowed after the first, as
    // in ED A0 or F4 90, each byte gives its own. The literal "\xE2\x82" "A" is split because a
    // hex escape would otherwise take in the A.
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain \u00e4\u2713\U0001F600", "plain \u00e4\u2713\U0001F600"},
        {"\xE2\x82" "A", r + "A"},
        {"\xE2\x82", r},
        {"\xF0\x9F\x98" "x", r + "x"},
        {"\xFF\xFE", r + r},
        {"\x80\x80", r + r},
        {"\xC0\xAF", r + r},          // overlong lead: each byte alone
        {"\xED\xA0\x80", r + r + r},  // a surrogate is no valid beginning
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xE0\xA0" "\xC3\xA4", r + "\u00e4"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(app_lib::text::lossy_utf8(in), out) << in;
}

// The lock of the data folder, held through an open file of its own, as another process holds it.
class OtherProcessLock {
public:
    explicit OtherProcessLock(const std::filesystem::path& dir)
        : fd_(::open((dir / app_lib::auth::kLockFile).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~OtherProcessLock() { release(); }
    // Closing the descriptor drops the lock. Setting it to -1 lets the destructor run after an
    // explicit release without closing a number that may belong to another file by then.
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

TEST_F(StoreTest, DataHeldByAnotherProcessIsNeitherReadNorWritten) {
    std::filesystem::create_directories(store_dir());
    write_file(users_file(), fmt::format(R"({{"a@b.c":{}}})", record("a@b.c")));
    write_file(session_file(), R"(["tok","a@b.c"])");
    const std::string users_before = read_file(users_file());
    // Taken before the store is built, since the store tries for the lock in its constructor. The
    // files above are written first, and their text is compared at the end to show that no change
    // got through.
    OtherProcessLock other(store_dir());
    {
        kelvarn_test::LogCapture logs;
        UserStore store(kBuiltin);
        EXPECT_EQ(logs.lines(), std::vector<std::string>{fmt::format(
                                    "WARN app_lib::auth: Not using the data directory {} (another Kelvarn process is using "
                                    "it); accounts and the session are kept in memory only",
                                    store_dir().string())});
        EXPECT_FALSE(store.get_auth_state().logged_in);  // the session on disk is the other process's
        auto signed_in = store.oauth_login("b@c.d", "Bea", "GitHub");
        EXPECT_TRUE(signed_in.success);
        // Once the holder has ended, a start reads the folder it holds.
        EXPECT_EQ(signed_in.message,
                  "Signed in with GitHub. The sign-in could not be kept on this computer: Kelvarn will sign a@b.c in again "
                  "the next time it starts");
        EXPECT_FALSE(store.update_profile("Grace", std::nullopt).success);
        EXPECT_EQ(store.server_url(), kBuiltin);
        EXPECT_EQ(store.load_config(kBuiltin).server_url, kBuiltin);
    }
    // Changes made without the lock must not reach the disk later either: the store is destroyed
    // by now and the files are still as the other process left them.
    EXPECT_EQ(read_file(users_file()), users_before);
    EXPECT_EQ(read_file(session_file()), R"(["tok","a@b.c"])");
    EXPECT_FALSE(std::filesystem::exists(config_file())) << "the settings were written without the lock";

    // Once the other process has let go, the next start has the data.
    other.release();
    UserStore next(kBuiltin);
    EXPECT_EQ(next.get_session_email(), "a@b.c");
    EXPECT_TRUE(std::filesystem::exists(config_file()));
    EXPECT_TRUE(next.update_profile("Grace", std::nullopt).success);
}

// Something at the lock's name that is not a regular file cannot serve as a lock, so the folder is
// treated as not usable and its session is not taken up. A link must be refused and not followed,
// and a named pipe must not make the start wait for a writer.
TEST_F(StoreTest, LockFileThatIsNoPlainFileRefusesTheFolder) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        std::string why;
    };
    const std::filesystem::path lock = store_dir() / app_lib::auth::kLockFile;
    // An ASSERT inside a lambda leaves only that lambda, so a failed mkfifo is reported but the
    // round goes on.
    const std::vector<Case> cases{
        {"link", [](const auto& at) { std::filesystem::create_symlink("/etc/passwd", at); },
         lock.string() + " is a symbolic link"},
        {"named pipe", [](const auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         lock.string() + " is not a regular file"},
        {"folder", [](const auto& at) { std::filesystem::create_directory(at); },
         lock.string() + ": Is a directory (os error 21)"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(store_dir());
        std::filesystem::create_directories(store_dir());
        write_file(users_file(), fmt::format(R"({{"a@b.c":{}}})", record("a@b.c")));
        write_file(session_file(), R"(["tok","a@b.c"])");
        c.plant(lock);
        kelvarn_test::LogCapture logs;
        UserStore store(kBuiltin);
        EXPECT_EQ(logs.lines(), std::vector<std::string>{fmt::format(
                                    "WARN app_lib::auth: Not using the data directory {} ({}); accounts and the session are "
                                    "kept in memory only",
                                    store_dir().string(), c.why)})
            << c.name;
        EXPECT_FALSE(store.get_auth_state().logged_in) << c.name;
    }
}

// Runs `probe` as the user nobody in a child process when this one is root (whose opens pass any
// permission), in this process otherwise; what it answered.
std::string as_normal_user(const std::function<std::string()>& probe) {
    if (::geteuid() != 0) return probe();
    return kelvarn_test::in_child([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("could not become nobody");
        return probe();
    });
}

// How the data lock of the store's folder turned out.
std::string lock_outcome() {
    auto lock = app_lib::auth::DataLock::take(app_lib::auth::store_dir());
    if (lock->held()) return "held";
    if (lock->refused()) return "refused: " + *lock->refused();
    if (lock->read_only()) return "read only: " + *lock->read_only();
    return "none of them";
}

// A lock file that is there but cannot be opened may be another process's lock: the folder is
// refused, never read without the lock. Only a folder that takes no new file is read without it.
TEST_F(StoreTest, LockFileThatCannotBeOpenedRefusesTheFolder) {
    const std::filesystem::path lock = store_dir() / app_lib::auth::kLockFile;
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();  // whom the probe runs as
    struct Case {
        const char* name;
        std::optional<mode_t> lock_mode;  // none: no lock file
        uid_t lock_owner;
        mode_t dir_mode;
        std::string outcome;
    };
    const std::string denied = lock.string() + ": Permission denied (os error 13)";
    // The system gives the same error 13 in all four cases, so the error alone does not decide.
    // What counts is whether a lock file is there: the last two cases both have mode 0500, but the
    // one with a lock file is refused and the one without is read.
    const std::vector<Case> cases{
        {"own lock file at mode 000", 0000, user, 0700, "refused: " + denied},
        {"another user's lock file", 0600, 0, 0700, "refused: " + denied},
        {"own lock file in a folder that takes no new file", 0000, user, 0500, "refused: " + denied},
        {"no lock file in a folder that takes no new file", std::nullopt, user, 0500, "read only: " + denied},
    };
    // As nobody, the walk down to the folder passes through the home, root's.
    if (::geteuid() == 0) std::filesystem::permissions(home, std::filesystem::perms(0711));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GTEST_SKIP would end the whole test, so a case that needs root is passed over with a
        // line of output and the others still run.
        if (c.lock_owner != user && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": a file of another user needs root to make\n";
            continue;
        }
        std::filesystem::remove_all(store_dir());
        std::filesystem::create_directories(store_dir());
        if (c.lock_mode) {
            write_file(lock, "");
            ASSERT_EQ(::chown(lock.c_str(), c.lock_owner, c.lock_owner), 0);
            ASSERT_EQ(::chmod(lock.c_str(), *c.lock_mode), 0);
        }
        ASSERT_EQ(::chown(store_dir().c_str(), user, user), 0);
        // The folder's mode comes last, since a normal user could not make the lock file in a
        // folder of mode 0500. It goes back to 0700 after the probe so that the next round can
        // clear it.
        ASSERT_EQ(::chmod(store_dir().c_str(), c.dir_mode), 0);
        EXPECT_EQ(as_normal_user(lock_outcome), c.outcome);
        ::chmod(store_dir().c_str(), 0700);
    }
}

// The holder's process id, as a later start reads it from the lock file.
TEST_F(StoreTest, HolderPidIsTheOneTheHolderWrote) {
    using app_lib::auth::DataLock;
    const std::filesystem::path lock = store_dir() / app_lib::auth::kLockFile;
    // Two pipes keep the processes in step: the child says on the first that it has tried for the
    // lock, then waits on the second until the parent has looked.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // The child leaves through _exit, so it does not run the test's clean-up and delete the
        // home that the parent still uses. The kernel drops its lock when it ends.
        const auto taken = DataLock::take(store_dir());
        char held = taken->held() ? 'y' : 'n';
        if (::write(ready[1], &held, 1) != 1 || ::read(done[0], &held, 1) < 0) ::_exit(1);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(read_file(lock), fmt::format("{}\n", holder));
    {
        auto seen = DataLock::take(store_dir());
        EXPECT_TRUE(seen->held_elsewhere());
        EXPECT_EQ(seen->holder_pid(), holder);
    }
    // Lets the child go. Waiting for its end is needed before the take further down, which must
    // find the lock free.
    ASSERT_EQ(::write(done[1], "x", 1), 1);
    ::waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

    // Taken here, the lock file names this process alone (the old, longer text is gone), and the
    // holder itself knows of no other.
    write_file(lock, "1234567890\n");
    auto mine = DataLock::take(store_dir());
    ASSERT_TRUE(mine->held());
    EXPECT_EQ(mine->holder_pid(), std::nullopt);
    EXPECT_EQ(read_file(lock), fmt::format("{}\n", ::getpid()));
}

TEST_F(StoreTest, HolderPidIsNoneUnlessTheFileNamesOne) {
    std::filesystem::create_directories(store_dir());
    // A process id is taken only from a text made of digits and one final newline, with a value
    // above zero that fits pid_t. The newline shows that the number is complete: a bare 42 could
    // be the beginning of 4242. Signs, leading spaces, a second line and a number of twenty digits
    // all give none, but the folder still counts as held elsewhere.
    const std::vector<std::pair<std::string, std::optional<pid_t>>> cases{
        {"4242\n", 4242}, {"4242", std::nullopt}, {"", std::nullopt}, {" 4242\n", std::nullopt},
        {"+4242\n", std::nullopt}, {"-4242\n", std::nullopt}, {"0\n", std::nullopt},
        {"99999999999999999999\n", std::nullopt}, {"12\n34\n", std::nullopt}, {"abc\n", std::nullopt},
    };
    for (const auto& [text, pid] : cases) {
        // The text must be in place before the lock is taken, so that the lock is on the file that
        // carries it.
        write_file(store_dir() / app_lib::auth::kLockFile, text);
        OtherProcessLock other(store_dir());
        auto seen = app_lib::auth::DataLock::take(store_dir());
        EXPECT_TRUE(seen->held_elsewhere()) << text;
        EXPECT_EQ(seen->holder_pid(), pid) << text;
    }
}

// The lock file removed, or replaced by another renamed over it (as a restore or sync tool does),
// under the store holding it: nothing more is written there, not the settings either, the log says
// why once, and the lock file is never made anew (another process may hold the new one already).
TEST_F(StoreTest, LockFileRemovedOrReplacedUnderItsHolderEndsEveryWrite) {
    const std::filesystem::path lock = store_dir() / app_lib::auth::kLockFile;
    // Copying and then renaming leaves the same bytes at the name but in another file. A check of
    // the content would miss this, so the store has to compare the identity of the file.
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"removed", [&] { std::filesystem::remove(lock); }},
        {"replaced by rename", [&] {
             std::filesystem::copy_file(lock, store_dir() / "x");
             std::filesystem::rename(store_dir() / "x", lock);
         }},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(home / ".local");
        UserStore store(kBuiltin);
        ASSERT_EQ(store.oauth_login("a@b.c", "Ada", "GitHub").message, "Signed in with GitHub");
        fault();
        // Zeroed, because in the removed case stat fails and fills in nothing; the inode numbers
        // compared below are then both 0. The values are taken after the fault and before the
        // changes, so they show what those changes did.
        struct stat lock_before{}, config_before{};
        const bool lock_there = ::stat(lock.c_str(), &lock_before) == 0;
        ASSERT_EQ(::stat(config_file().c_str(), &config_before), 0);
        const std::string users_before = read_file(users_file()), session_before = read_file(session_file());
        kelvarn_test::LogCapture logs;
        EXPECT_EQ(store.oauth_login("b@c.d", "Bea", "GitHub").message,
                  "Signed in with GitHub. The sign-in could not be kept on this computer: Kelvarn will sign a@b.c in again "
                  "the next time it starts");
        EXPECT_EQ(store.update_profile("Grace", std::nullopt).message,
                  "Profile could not be saved on this computer; the change lasts only until Kelvarn closes");
        EXPECT_EQ(store.load_config(kBuiltin).server_url, kBuiltin);
        const std::string why = lock_there ? lock.string() + " is now another file"
                                           : lock.string() + ": No such file or directory (os error 2)";
        EXPECT_EQ(logs.lines(), std::vector<std::string>{fmt::format(
                                    "WARN app_lib::auth: The lock file {} that this process holds is no longer the one at "
                                    "that path ({}), so another Kelvarn process may be using the data directory; changes "
                                    "are kept in memory only",
                                    lock.string(), why)});
        EXPECT_EQ(read_file(users_file()), users_before);
        EXPECT_EQ(read_file(session_file()), session_before);
        struct stat lock_after{}, config_after{};
        EXPECT_EQ(::stat(lock.c_str(), &lock_after) == 0, lock_there) << "the lock file was made anew";
        EXPECT_EQ(lock_after.st_ino, lock_before.st_ino);
        ASSERT_EQ(::stat(config_file().c_str(), &config_after), 0);
        // A file replaced by a rename has another inode even when its text is the same, so this
        // notices a save of unchanged settings that comparing the text would miss.
        EXPECT_EQ(config_after.st_ino, config_before.st_ino) << "the settings were written";
        // Every later change is told as well; the log said it once.
        EXPECT_FALSE(store.update_profile("Grace", std::nullopt).success);
        EXPECT_EQ(logs.lines().size(), 1u);
    }
}

// A take whose lock file is replaced between its lock and the check of its name lets that file go
// and locks the one at the name; one replaced every time is refused, in a sentence.
TEST_F(StoreTest, TakeHoldsOnlyTheFileItsNameLeadsTo) {
    using app_lib::auth::DataLock;
    const std::filesystem::path lock = store_dir() / app_lib::auth::kLockFile;
    int replacements = 0;  // still to make
    // The hook runs after the lock is taken and before the name is checked. Each call puts a new
    // file at the name until the count is used up, so the file just locked is no longer the one
    // found there.
    app_lib::auth::test_hooks::set_after_lock([&] {
        if (replacements == 0) return;
        --replacements;
        write_file(store_dir() / "x", "");
        std::filesystem::rename(store_dir() / "x", lock);
    });
    // With 1 replacement the second attempt holds, and with 4 the fifth does. With 5, further
    // down, the fifth attempt is spoiled as well and the take gives up; a sixth would have
    // succeeded, since no replacements were left.
    for (int planted : {1, 4}) {
        SCOPED_TRACE(planted);
        replacements = planted;
        auto taken = DataLock::take(store_dir());
        ASSERT_TRUE(taken->held());
        EXPECT_EQ(taken->lost(), std::nullopt);
        EXPECT_EQ(read_file(lock), fmt::format("{}\n", ::getpid())) << "the pid went to a file no longer at the name";
        // The file at the name is the one held: another open file of it cannot lock it.
        const int other = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
        ::close(other);
    }
    replacements = 5;
    auto refused = DataLock::take(store_dir());
    // The hook refers to local variables of this test, so it must be gone before they are.
    app_lib::auth::test_hooks::set_after_lock(nullptr);
    EXPECT_FALSE(refused->held());
    EXPECT_FALSE(refused->held_elsewhere());
    EXPECT_EQ(refused->refused(),
              lock.string() + " was removed or replaced each time it was locked, 5 times in a row");
    EXPECT_EQ(replacements, 0);
}

// A damaged users.json or config.json is moved aside under a name no file has: the time's own name,
// then "-2", "-3"... Files of those names, planted for every second the start may take, stay as
// they are.
TEST_F(StoreTest, DamagedFileIsMovedAsideNeverOverAnotherFile) {
    constexpr int kSeconds = 60;  // planted ahead: how long the start may take on a loaded machine
    // UTC to the whole second, such as 20250102T030405Z. It has to match the store's own naming
    // exactly, or the planted files would not stand in its way.
    auto stamp = [](std::chrono::system_clock::time_point at) {
        return fmt::format("{:%Y%m%dT%H%M%SZ}", std::chrono::floor<std::chrono::seconds>(at));
    };
    for (const auto& file : {users_file(), config_file()}) {
        SCOPED_TRACE(file.filename().string());
        std::filesystem::remove_all(home / ".local");
        write_file(file, "{\"damaged");
        const auto start = std::chrono::system_clock::now();
        std::map<std::filesystem::path, std::string> planted;
        // Seconds 0 to 60 with two names each make 122 files. Whichever of these seconds the start
        // falls in, the plain name and "-2" are taken, so the damaged file has to end up at "-3".
        for (int s = 0; s <= kSeconds; ++s)
            for (const char* suffix : {"", "-2"}) {
                const auto at = file.string() + ".unreadable-" + stamp(start + std::chrono::seconds(s)) + suffix;
                planted[at] = "planted " + at;
                write_file(at, planted[at]);
            }
        { UserStore store(kBuiltin); }
        // After that long the name could fall in a second without planted files, and the number
        // expected below would no longer hold.
        if (std::chrono::system_clock::now() - start >= std::chrono::seconds(kSeconds))
            GTEST_SKIP() << "the start took longer than the " << kSeconds << " seconds planted for";
        std::vector<std::filesystem::path> moved;
        for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
            const std::string name = e.path().filename().string();
            if (name.starts_with(file.filename().string() + ".unreadable-") && !planted.contains(e.path()))
                moved.push_back(e.path());
        }
        for (const auto& [at, text] : planted) EXPECT_EQ(read_file(at), text) << at;
        EXPECT_EQ(moved.size(), 1u);
        // A wrong count is already reported above; going on would index a list that may be empty.
        if (moved.size() != 1) continue;
        EXPECT_TRUE(std::regex_match(moved[0].filename().string(),
                                     std::regex(std::regex_replace(file.filename().string(), std::regex("\\."), "\\.") +
                                                R"(\.unreadable-\d{8}T\d{6}Z-3)")))
            << moved[0];
        EXPECT_EQ(read_file(moved[0]), "{\"damaged");
    }
}

TEST(TextHelpers, PercentDecodingKeepsWhatIsNoEscape) {
    using app_lib::text::percent_decode_bytes;
    // An escape needs two hex digits: %zz, %4% and a lone % at the end stay as they are. A plus
    // becomes a space only when the second argument asks for it, and the plus that comes out of
    // %2B is not turned into a space afterwards, so "a+b%2B" gives "a b+".
    EXPECT_EQ(percent_decode_bytes("/a+b%2Fc%zz%4%"), "/a+b/c%zz%4%");
    EXPECT_EQ(percent_decode_bytes("a+b%2B", true), "a b+");
    EXPECT_EQ(percent_decode_bytes("%FF%e2"), "\xFF\xE2");  // bytes, not yet UTF-8
}

TEST(Timestamps, Rfc3339UsesTheFewestFractionDigits) {
    using namespace std::chrono;
    // Whole seconds print no fraction; otherwise it has three, six or nine digits, the fewest that
    // lose nothing. So 120 ms gives .120, 1500 us needs six digits and gives .001500, and 7 ns
    // takes all nine.
    sys_seconds base = sys_days{2025y / 1 / 2} + 3h + 4min + 5s;
    EXPECT_EQ(app_lib::auth::rfc3339(base), "2025-01-02T03:04:05+00:00");
    EXPECT_EQ(app_lib::auth::rfc3339(base + 120ms), "2025-01-02T03:04:05.120+00:00");
    EXPECT_EQ(app_lib::auth::rfc3339(base + 1500us), "2025-01-02T03:04:05.001500+00:00");
    EXPECT_EQ(app_lib::auth::rfc3339(base + 7ns), "2025-01-02T03:04:05.000000007+00:00");
}

}  // namespace
