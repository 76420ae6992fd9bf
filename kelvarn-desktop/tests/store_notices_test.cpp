// What the user is told when the store cannot keep a change or use a file: whom the next start signs
// in after a sign-in or sign-out it could not keep, and the files refused at start-up, said once the log runs.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "auth/user_store.hpp"
#include "common/log.hpp"
#include "support/log_capture.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using kelvarn_test::set_immutable;
using app_lib::auth::AuthState;
using app_lib::auth::UserStore;
using kelvarn_test::read_file;
using kelvarn_test::write_file;

constexpr std::string_view kBuiltin = "https://accounts.kelvarn.invalid/api";
constexpr std::string_view kSignOutNotKept =
    "You are signed out until Kelvarn closes, but the sign-out could not be kept on this computer: Kelvarn will "
    "sign you in again the next time it starts.";

const std::string kAccountNotKept =
    ". The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts";

class StoreNotices : public kelvarn_test::TempHome {
protected:
    void TearDown() override {
        if (undo) std::exchange(undo, nullptr)();
        kelvarn_test::TempHome::TearDown();
    }
    fs::path session_file() const { return store_dir() / "session.json"; }

    // Writes fail as on a full disk from now on (a file size limit stops root too); removing still works.
    void fill_the_disk() {
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tiny = old;
        tiny.rlim_cur = 1;
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        undo = [old, old_handler] {
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, old_handler);
        };
    }
    // Nothing can be created, replaced or removed in the store's folder; "" or why that cannot be done here.
    std::string make_store_read_only() {
        if (::geteuid() != 0) {
            fs::permissions(store_dir(), fs::perms(0500));
            undo = [dir = store_dir()] { fs::permissions(dir, fs::perms(0700)); };
            return "";
        }
        if (!set_immutable(store_dir(), true)) return "the file system takes no immutable flag";
        undo = [dir = store_dir()] { set_immutable(dir, false); };
        return "";
    }
    void put_back() {
        if (undo) std::exchange(undo, nullptr)();
    }

public:
    std::function<void()> undo;  // puts back what a test changed outside the home (limits, flags)
};

// Whether a store opened now finds someone signed in.
bool signed_in_at_next_start() { return UserStore(kBuiltin).get_auth_state().logged_in; }

TEST_F(StoreNotices, SignOutOnAFullDiskRemovesTheSessionFile) {
    {
        UserStore store(kBuiltin);
        ASSERT_TRUE(store.oauth_login("a@b.c", "Ada", "GitHub").state.logged_in);
        ASSERT_TRUE(fs::exists(session_file()));
        fill_the_disk();
        kelvarn_test::LogCapture logs;
        EXPECT_EQ(store.logout(), AuthState::signed_out());  // kept: no notice
        EXPECT_EQ(store.get_auth_state(), AuthState::signed_out());
        put_back();
        auto lines = logs.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("WARN app_lib::auth: Failed to save session.json: ")) << lines[0];
    }
    EXPECT_FALSE(fs::exists(session_file()));
    EXPECT_FALSE(signed_in_at_next_start());
}

TEST_F(StoreNotices, SignOutThatCanBeNeitherWrittenNorRemovedSaysSoUntilTheNextSignIn) {
    UserStore store(kBuiltin);
    ASSERT_TRUE(store.oauth_login("a@b.c", "Ada", "GitHub").state.logged_in);
    if (auto skip = make_store_read_only(); !skip.empty()) GTEST_SKIP() << skip;
    kelvarn_test::LogCapture logs;
    AuthState reply = store.logout();
    EXPECT_FALSE(reply.logged_in);
    EXPECT_EQ(reply.user, std::nullopt);
    EXPECT_EQ(reply.session_token, std::nullopt);
    EXPECT_EQ(reply.notice, kSignOutNotKept);
    EXPECT_EQ(store.get_auth_state(), reply);  // the page reloads after a sign-out and asks again
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("WARN app_lib::auth: Failed to save session.json: ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("WARN app_lib::auth: Failed to remove session.json: ")) << lines[1];
    // The notice tells the truth: the next start signs the account in again.
    EXPECT_TRUE(signed_in_at_next_start());
    // The reply carries the notice as one member more, beside the state's own.
    EXPECT_EQ(app_lib::json::compact(app_lib::json::Json(reply)),
              R"({"logged_in":false,"user":null,"session_token":null,"notice":")" + std::string(kSignOutNotKept) + "\"}");

    put_back();
    EXPECT_EQ(store.get_auth_state().notice, kSignOutNotKept);
    EXPECT_TRUE(store.oauth_login("a@b.c", "Ada", "GitHub").state.logged_in);
    EXPECT_EQ(store.logout(), AuthState::signed_out());
    EXPECT_EQ(store.get_auth_state(), AuthState::signed_out());
    EXPECT_FALSE(signed_in_at_next_start());
}

TEST_F(StoreNotices, SignInWhoseSessionCannotBeWrittenLeavesNoEarlierSessionBehind) {
    {
        UserStore store(kBuiltin);
        ASSERT_TRUE(store.oauth_login("first@b.c", "First", "GitHub").state.logged_in);
        fill_the_disk();
        auto second = store.oauth_login("second@b.c", "Second", "GitHub");
        put_back();
        EXPECT_TRUE(second.success);
        EXPECT_EQ(second.message, "Signed in with GitHub" + kAccountNotKept);
    }
    // The previous user is not signed in at the next start on this shared computer.
    EXPECT_FALSE(fs::exists(session_file()));
    EXPECT_FALSE(signed_in_at_next_start());
}

// How the store comes to keep nothing more: its folder takes no change; the folder is replaced by a
// copy of itself (cp -a, then the copy moved into its place, as a restore or sync does), so that the
// next start reads the copy; or its lock file is removed, or replaced by a copy renamed over it.
enum class Fault { ReadOnly, FolderCopied, LockRemoved, LockReplaced };

// A sign-in and a sign-out made once the store can keep nothing: what their answers say, and whom the
// next start signs in, which is what both must tell.
struct NextStartCase {
    const char* name;
    const char* session_on_disk;  // session.json beside a users.json of no account, or nullptr
    const char* first;            // signed in before the folder becomes unchangeable, or nullptr
    std::string said;             // what the second sign-in's answer adds to "Signed in with GitHub"
    std::optional<std::string> sign_out;  // the notice of a sign-out that follows, in the same folder
    const char* next;             // the e-mail signed in at the next start, or "" for nobody
    Fault fault = Fault::ReadOnly;
    friend void PrintTo(const NextStartCase& c, std::ostream* os) { *os << c.name; }
};

class NextStart : public StoreNotices, public ::testing::WithParamInterface<NextStartCase> {
protected:
    // "" or why it cannot be done here.
    std::string cause(Fault fault) {
        const fs::path lock = store_dir() / app_lib::auth::kLockFile, copy = home / "copy";
        switch (fault) {
            case Fault::ReadOnly: return make_store_read_only();
            case Fault::FolderCopied:
                fs::copy(store_dir(), copy, fs::copy_options::recursive);
                fs::rename(store_dir(), home / "held");
                fs::rename(copy, store_dir());
                return "";
            case Fault::LockRemoved: fs::remove(lock); return "";
            case Fault::LockReplaced:
                fs::copy_file(lock, copy);
                fs::rename(copy, lock);
                return "";
        }
        return "no such fault";
    }
};

TEST_P(NextStart, SignInAndSignOutThatCannotBeKeptSayWhomTheNextStartSignsIn) {
    const NextStartCase& c = GetParam();
    if (c.session_on_disk) {
        fs::create_directories(store_dir());
        write_file(session_file(), c.session_on_disk);
        write_file(store_dir() / "users.json", "{}");
    }
    {
        UserStore store(kBuiltin);
        if (c.first) {
            ASSERT_TRUE(store.oauth_login(c.first, "First", "GitHub").state.logged_in);
        }
        if (auto skip = cause(c.fault); !skip.empty()) GTEST_SKIP() << skip;
        auto second = store.oauth_login("b@example.com", "Second", "GitHub");
        auto out = store.logout();
        put_back();
        EXPECT_TRUE(second.success);
        EXPECT_EQ(second.message, "Signed in with GitHub" + c.said);
        EXPECT_EQ(second.state.user->email, "b@example.com");
        EXPECT_EQ(out.notice, c.sign_out);
    }
    auto next = UserStore(kBuiltin).get_auth_state();
    EXPECT_EQ(next.logged_in ? next.user->email : "", c.next);
}

const std::string kSignInNotKeptForA =
    ". The sign-in could not be kept on this computer: Kelvarn will sign a@example.com in again the next time it starts";
const std::string kSignOutNotKeptForA =
    "You are signed out, but the sign-out could not be kept on this computer: Kelvarn will sign a@example.com in the "
    "next time it starts.";

INSTANTIATE_TEST_SUITE_P(
    Cases, NextStart,
    ::testing::Values(
        NextStartCase{"AnotherAccountSignedInBefore", nullptr, "a@example.com", kSignInNotKeptForA, kSignOutNotKeptForA,
                      "a@example.com"},
        // The account and its session are on disk from before: the next start signs it in as saved.
        NextStartCase{"TheSameAccountSignedInBefore", nullptr, "b@example.com", "", std::string(kSignOutNotKept),
                      "b@example.com"},
        NextStartCase{"NobodySignedInBefore", nullptr, nullptr, kAccountNotKept, std::nullopt, ""},
        // The session left on disk names an account users.json does not hold: nobody is signed in.
        NextStartCase{"ASessionOfAnAccountNotSaved", R"(["0f8fad5b-d9cb-469f-a165-70867728950e","a@example.com"])",
                      nullptr, kAccountNotKept, std::nullopt, ""},
        // What the next start reads is the copy at the path, not the folder the store holds.
        NextStartCase{"FolderCopiedWithAnotherAccountSignedIn", nullptr, "a@example.com", kSignInNotKeptForA,
                      kSignOutNotKeptForA, "a@example.com", Fault::FolderCopied},
        NextStartCase{"FolderCopiedWithTheSameAccountSignedIn", nullptr, "b@example.com", "", std::string(kSignOutNotKept),
                      "b@example.com", Fault::FolderCopied},
        NextStartCase{"FolderCopiedWithNobodySignedIn", nullptr, nullptr, kAccountNotKept, std::nullopt, "",
                      Fault::FolderCopied},
        NextStartCase{"LockRemoved", nullptr, "a@example.com", kSignInNotKeptForA, kSignOutNotKeptForA, "a@example.com",
                      Fault::LockRemoved},
        NextStartCase{"LockReplaced", nullptr, "a@example.com", kSignInNotKeptForA, kSignOutNotKeptForA, "a@example.com",
                      Fault::LockReplaced}),
    [](const auto& info) { return std::string(info.param.name); });

class StartWarnings;

// What start-up finds wrong with a file, as the log has it once it runs.
struct StartCase {
    const char* name;
    std::function<std::string(StartWarnings&)> arrange;  // "" or why it cannot run here
    std::vector<std::string> lines;  // regular expressions, {store} and {config} for the paths
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class StartWarnings : public StoreNotices, public ::testing::WithParamInterface<StartCase> {
public:
    using StoreNotices::make_store_read_only;
    using StoreNotices::store_dir;
    using TempHome::config_file;
    using TempHome::home;
};

std::string escaped(const std::string& text) { return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"); }

TEST_P(StartWarnings, AreHeldUntilTheLogRunsAndNameTheFileAndTheCause) {
    const StartCase& c = GetParam();
    fs::create_directories(store_dir());
    fs::permissions(store_dir(), fs::perms(0700));
    fs::create_directories(config_file().parent_path());
    if (auto skip = c.arrange(*this); !skip.empty()) GTEST_SKIP() << skip;

    app_lib::log::hold_until_installed();
    std::optional<UserStore> store(std::in_place, kBuiltin);
    kelvarn_test::LogCapture logs;  // the facility comes after the store, as at start-up
    EXPECT_FALSE(store->get_auth_state().logged_in);
    auto lines = logs.lines();
    ASSERT_EQ(lines.size(), c.lines.size()) << ::testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string pattern = c.lines[i];
        for (auto [name, path] : {std::pair{std::string("{store}"), store_dir()}, {std::string("{config}"), config_file()}})
            for (std::size_t at; (at = pattern.find(name)) != std::string::npos;) pattern.replace(at, name.size(), escaped(path.string()));
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(pattern))) << lines[i] << "\n  is not\n" << pattern;
    }
}

const std::string kStamp = R"(\d{8}T\d{6}Z)";

INSTANTIATE_TEST_SUITE_P(
    Files, StartWarnings,
    ::testing::Values(
        StartCase{"NothingWrong", [](StartWarnings&) { return std::string(); }, {}},
        StartCase{"UsersWithATypo",
                  [](StartWarnings& t) {
                      write_file(t.store_dir() / "users.json", "{\"a@b.c\": {\"id\": }");
                      return std::string();
                  },
                  {R"(WARN app_lib::auth: Failed to read {store}/users\.json: parse error at line 1, column 18: .*; )"
                   R"(moved it aside to {store}/users\.json\.unreadable-)" + kStamp + ", so Kelvarn starts with no accounts"}},
        StartCase{"UsersLinkedToAFileOfAnotherUser",
                  [](StartWarnings& t) {
                      if (::geteuid() == 0) {
                          write_file(t.home / "theirs.json", "{}");
                          if (::chown((t.home / "theirs.json").c_str(), 65534, 65534) != 0) return std::string("chown failed");
                          fs::create_symlink(t.home / "theirs.json", t.store_dir() / "users.json");
                      } else {
                          fs::create_symlink("/etc/passwd", t.store_dir() / "users.json");
                      }
                      return std::string();
                  },
                  {R"(WARN app_lib::auth: Not reading {store}/users\.json: the file .* belongs to another user)"}},
        StartCase{"SessionWithATypo",
                  [](StartWarnings& t) {
                      write_file(t.store_dir() / "session.json", R"(["tok", "a@b.c")");
                      return std::string();
                  },
                  {R"(WARN app_lib::auth: Failed to read {store}/session\.json: .*; nobody is signed in)"}},
        StartCase{"SettingsThatCannotBeWritten",
                  [](StartWarnings& t) {
                      // The settings folder is read-only: the file cannot be written back at start.
                      fs::path dir = t.config_file().parent_path();
                      if (::geteuid() != 0) {
                          fs::permissions(dir, fs::perms(0500));
                          t.undo = [dir] { fs::permissions(dir, fs::perms(0700)); };
                      } else {
                          if (!set_immutable(dir, true)) return std::string("the file system takes no immutable flag");
                          t.undo = [dir] { set_immutable(dir, false); };
                      }
                      return std::string();
                  },
                  {R"(WARN app_lib::config: Failed to save config\.json: cannot create a file in .*kelvarn: .*)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeldLog, KeepsWarningsAndErrorsInOrderUpToTheLimitAndCountsTheRest) {
    app_lib::log::hold_until_installed();
    EXPECT_TRUE(app_lib::log::enabled(app_lib::log::Level::Warn));
    EXPECT_FALSE(app_lib::log::enabled(app_lib::log::Level::Info));
    app_lib::log::info("t", "dropped");
    app_lib::log::error("t", "first");
    for (std::size_t i = 1; i < app_lib::log::kMaxHeld + 5; ++i) app_lib::log::warn("t", "warning {}", i);
    std::vector<std::string> lines;
    {
        kelvarn_test::LogCapture logs;
        app_lib::log::info("t", "live");
        lines = logs.lines();
    }
    ASSERT_EQ(lines.size(), app_lib::log::kMaxHeld + 2);
    EXPECT_EQ(lines.front(), "ERROR t: first");
    EXPECT_EQ(lines[app_lib::log::kMaxHeld - 1], "WARN t: warning " + std::to_string(app_lib::log::kMaxHeld - 1));
    // The log says what it did not keep.
    EXPECT_EQ(lines[app_lib::log::kMaxHeld],
              "WARN app_lib::log: 5 more start-up warnings and errors were dropped: only the first 64 are kept until "
              "the log starts");
    EXPECT_EQ(lines.back(), "INFO t: live");
    // Holding ends with the install: nothing is kept for a later facility.
    app_lib::log::warn("t", "nobody hears this");
    kelvarn_test::LogCapture later;
    EXPECT_TRUE(later.lines().empty());
}

}  // namespace
