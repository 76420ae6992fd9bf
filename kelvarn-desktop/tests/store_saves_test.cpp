// Saves of the account and session files where links, other users' files and folders, or a failing
// disk meet them: what each leaves on disk and what the commands answer. Written to run as root (as
// in CI, where permission checks do not hold) and as a normal user; a case that needs the other is
// skipped with its reason.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <expected>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "auth/user_store.hpp"
#include "common/files.hpp"
#include "support/log_capture.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using kelvarn_test::set_immutable;
using app_lib::auth::UserStore;
using app_lib::json::Json;
using kelvarn_test::read_file;
using kelvarn_test::write_file;

constexpr std::string_view kBuiltin = "https://accounts.kelvarn.invalid/api";
constexpr uid_t kOtherUser = 65534;  // nobody
const std::string kStore = ".local/share/plovar-tessik";
const std::string kNotKept =
    ". The account could not be kept on this computer, so you will need to sign in again the next time Kelvarn starts";
const std::string kProfileNotSaved =
    "Profile could not be saved on this computer; the change lasts only until Kelvarn closes";
constexpr std::string_view kPlantedId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string kAccount =
    R"({"a@b.c":{"id":"0f8fad5b-d9cb-469f-a165-70867728950e","email":"a@b.c","name":"Ada","company":null,)"
    R"("password_hash":"","password_salt":"","created_at":"2025-01-02T03:04:05+00:00","endpoints":0,)"
    R"("team_size":1,"failed_attempts":0,"locked_until":null}})";

bool root() { return geteuid() == 0; }

// Adds the entries of `dir` and below to `out`, as snapshot() describes them.
void describe(const fs::path& root_dir, const fs::path& dir, std::map<std::string, std::string>& out) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string rel = entry.path().lexically_relative(root_dir).string();
        // The settings, and the lock file that every start makes, are not the saves' business.
        if (rel == ".local/share/kelvarn" || entry.path().filename() == app_lib::auth::kLockFile) continue;
        struct stat st{};
        lstat(entry.path().c_str(), &st);
        std::string owner = st.st_uid == geteuid() ? "" : fmt::format(" (uid {})", st.st_uid);
        if (S_ISLNK(st.st_mode)) {
            out[rel] = "link -> " + fs::read_symlink(entry.path()).string() + owner;
        } else if (S_ISDIR(st.st_mode)) {
            out[rel] = fmt::format("dir {:04o}{}", st.st_mode & 07777, owner);
            describe(root_dir, entry.path(), out);
        } else {
            out[rel] = fmt::format("file {:04o}{}: {}", st.st_mode & 07777, owner, read_file(entry.path()));
        }
    }
}

// Every entry below `root_dir` (links not followed, the settings folder and the lock file left out), as "file 0640: text",
// "link -> target" or "dir 0700", with " (uid N)" when another user owns it.
std::map<std::string, std::string> snapshot(const fs::path& root_dir) {
    std::map<std::string, std::string> out;
    describe(root_dir, root_dir, out);
    return out;
}

// The entries whose description differs, with their description after ("" when gone).
std::map<std::string, std::string> changes(const std::map<std::string, std::string>& before,
                                           const std::map<std::string, std::string>& after) {
    std::map<std::string, std::string> out;
    for (const auto& [path, desc] : after)
        if (auto it = before.find(path); it == before.end() || it->second != desc) out[path] = desc;
    for (const auto& [path, desc] : before)
        if (!after.contains(path)) out[path] = "";
    return out;
}

// Whether the user's primary group is their private one (their name, no other member).
bool primary_group_is_private() {
    const passwd* pw = getpwuid(geteuid());
    const group* gr = getgrgid(getegid());
    if (!pw || !gr || std::string(pw->pw_name) != gr->gr_name) return false;
    for (char** m = gr->gr_mem; *m; ++m)
        if (std::string(*m) != pw->pw_name) return false;
    return true;
}

class Saves : public kelvarn_test::TempHome {
protected:
    void TearDown() override {
        app_lib::files::test_hooks::set_before_read_open(nullptr);
        if (undo) std::exchange(undo, nullptr)();
        kelvarn_test::TempHome::TearDown();
    }

public:  // for the cases' arrange steps
    using kelvarn_test::TempHome::home;
    using kelvarn_test::TempHome::store_dir;
    fs::path store() const { return store_dir(); }
    // users.json -> `target`, a file holding no account, in a folder of `folder_mode`.
    std::string link_users_to(const fs::path& target, mode_t mode = 0600, mode_t folder_mode = 0755) {
        write_file(target, "{}");
        ::chmod(target.c_str(), mode);
        ::chmod(target.parent_path().c_str(), folder_mode);
        fs::create_symlink(target, store() / "users.json");
        return "";
    }
    std::function<void()> after_start;  // runs once the store is open
    std::function<void()> undo;         // puts back what the case changed outside the home (limits, flags)
};

struct SaveCase {
    const char* name;
    // Lays out the home; answers why the case cannot run here, or "".
    std::function<std::string(Saves&)> arrange;
    bool users_saved;
    bool session_saved;
    // The entries below the home that the two saves change, with how each begins afterwards.
    std::map<std::string, std::string> changed;
    // What the warning about users.json says, with {store} and {home} for the folders; "" for none.
    std::string cause;
    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kUsersFailed = "WARN app_lib::auth: Failed to save users.json: ";

class SaveCases : public Saves, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveCases, LeaveTheDiskAsExpectedAndAnswerWhatHappened) {
    const SaveCase& c = GetParam();
    fs::create_directories(store());
    fs::permissions(store(), fs::perms(0700));
    if (auto skip = c.arrange(*this); !skip.empty()) GTEST_SKIP() << skip;
    const auto before = snapshot(home);

    kelvarn_test::LogCapture logs;
    std::optional<UserStore> store_in_use(std::in_place, kBuiltin);
    if (after_start) after_start();
    auto signed_in = store_in_use->oauth_login("a@b.c", "Ada", "GitHub");
    auto profile = store_in_use->update_profile("Grace", std::nullopt);
    const auto after = snapshot(home);
    if (undo) std::exchange(undo, nullptr)();
    store_in_use.reset();

    // The answers: the sign-in stands either way; the profile edit, whose only effect is the save, not.
    const bool kept = c.users_saved && c.session_saved;
    EXPECT_TRUE(signed_in.success);
    EXPECT_EQ(signed_in.message, "Signed in with GitHub" + (kept ? "" : kNotKept));
    EXPECT_EQ(profile.success, c.users_saved);
    EXPECT_EQ(profile.message, c.users_saved ? "Profile updated" : kProfileNotSaved);
    ASSERT_TRUE(profile.state.logged_in);
    EXPECT_EQ(profile.state.user->name, "Grace");  // memory keeps the change

    // The disk: exactly the expected entries changed, and no temporary file anywhere.
    auto changed = changes(before, after);
    for (const auto& [path, desc] : changed) {
        auto want = c.changed.find(path);
        if (want == c.changed.end()) ADD_FAILURE() << "changed unexpectedly: " << path << " = " << desc;
        else EXPECT_TRUE(desc.starts_with(want->second)) << path << " = " << desc;
        EXPECT_EQ(path.find(".tmp-"), std::string::npos) << "left behind: " << path;
    }
    for (const auto& [path, desc] : c.changed)
        EXPECT_TRUE(changed.contains(path)) << "unchanged: " << path << " = " << (after.contains(path) ? after.at(path) : "");

    // The log: the cause of each failed save, once.
    auto place = [&](std::string text) {
        for (auto [key, value] : {std::pair{"{store}", store().string()}, std::pair{"{home}", home.string()}})
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
                text.replace(at, std::string_view(key).size(), value);
        return text;
    };
    // The sign-in saves users.json, then session.json; the profile edit users.json again. A directory
    // that is not used, or only read, is reported once at start, and its saves are not.
    std::vector<std::string> want_logs;
    const bool dir_not_used = c.cause.find("Not using") != std::string::npos;
    const bool said_at_start = dir_not_used || c.cause.find("Reading the data directory") != std::string::npos;
    if (dir_not_used) {
        EXPECT_NE(signed_in.state.user->id, kPlantedId) << "read a file of the folder it does not use";
    }
    if (said_at_start) want_logs.push_back(place(c.cause));
    // A users.json that the rules forbid (a refusal, not a disk that fails to write) is not read at
    // start either, and that is said first.
    const std::string why = c.cause.starts_with(kUsersFailed) ? c.cause.substr(kUsersFailed.size()) : "";
    if (!said_at_start && !c.users_saved && !why.starts_with("cannot "))
        want_logs.push_back(place("WARN app_lib::auth: Not reading {store}/users.json: " + why));
    if (!said_at_start) {
        if (!c.users_saved) want_logs.push_back(place(c.cause));
        if (!c.session_saved) want_logs.push_back("WARN app_lib::auth: Failed to save session.json: ");
        if (!c.users_saved) want_logs.push_back(place(c.cause));
    }
    const std::vector<std::string> lines = logs.lines();
    EXPECT_EQ(lines.size(), want_logs.size()) << fmt::format("{}", fmt::join(lines, "\n"));
    for (std::size_t i = 0; i < std::min(lines.size(), want_logs.size()); ++i)
        EXPECT_TRUE(lines[i].starts_with(want_logs[i])) << lines[i];

    // Whatever the answers call kept is read back whole after a restart: the sign-in, with the profile
    // edit when that was kept too. A sign-in answered "not kept" is not.
    UserStore restarted(kBuiltin);
    const auto back = restarted.get_auth_state();
    if (signed_in.message != "Signed in with GitHub") EXPECT_FALSE(back.logged_in);
    else EXPECT_EQ(back, profile.success ? profile.state : signed_in.state)
        << "after the restart: " << (back.logged_in ? "signed in as " + back.user->name : "signed out");
}


std::string not_used(std::string_view why, std::string_view dir = "{store}") {
    return fmt::format("WARN app_lib::auth: Not using the data directory {} ({}); accounts and the session are "
                       "kept in memory only",
                       dir, why);
}
// Why the folder {home}/shared, which others can write to, is refused (as root, it is also another's).
const std::string kSharedRefused =
    root() ? "the folder {home}/shared belongs to another user" : "other users can write to the folder {home}/shared";
const std::string kSession = kStore + "/session.json";

// Makes the store's folder take no new file; "" or why that cannot be done here.
std::string make_read_only(Saves& t) {
    if (!root()) {
        fs::permissions(t.store_dir(), fs::perms(0500));
        t.undo = [dir = t.store_dir()] { fs::permissions(dir, fs::perms(0700)); };
        return "";
    }
    // Root writes through permissions; an immutable folder stops it too.
    if (!set_immutable(t.store_dir(), true)) return "the file system takes no immutable flag";
    t.undo = [dir = t.store_dir()] { set_immutable(dir, false); };
    return "";
}
const std::string kReadWithoutLock =
    "WARN app_lib::auth: Reading the data directory {store} without its lock, as it takes no new file ({store}/kelvarn.lock: ";

std::string chain(Saves& t, int links) {
    write_file(t.store_dir() / "final.json", "{}");
    fs::permissions(t.store_dir() / "final.json", fs::perms(0600));
    for (int i = links - 1; i >= 0; --i) {
        fs::path name = i == 0 ? "users.json" : fmt::format("l{}", i);
        fs::path next = i == links - 1 ? "final.json" : fmt::format("l{}", i + 1);
        fs::create_symlink(next, t.store_dir() / name);
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveCases,
    ::testing::Values(
        SaveCase{"PlainFileKeepsItsMode",
                 [](Saves& t) {
                     write_file(t.store_dir() / "users.json", "{}");
                     fs::permissions(t.store_dir() / "users.json", fs::perms(0640));
                     return std::string();
                 },
                 true, true, {{kStore + "/users.json", "file 0640: {\n  \"a@b.c\""}, {kSession, "file 0600: [\""}}, ""},
        SaveCase{"NewFilesAreOwnerOnly", [](Saves&) { return std::string(); }, true, true,
                 {{kStore + "/users.json", "file 0600: {\n  \"a@b.c\""}, {kSession, "file 0600: [\""}}, ""},
        SaveCase{"OwnLinkIntoTheHomeStaysALink",
                 [](Saves& t) { return t.link_users_to(t.home / "dotfiles/kelvarn-users.json", 0644); },
                 true, true, {{"dotfiles/kelvarn-users.json", "file 0644: {\n  \"a@b.c\""}, {kSession, "file 0600: [\""}}, ""},
        SaveCase{"LinkToAFileOfAnotherUser",
                 [](Saves& t) {
                     if (!root()) {
                         fs::create_symlink("/etc/passwd", t.store_dir() / "users.json");  // root's, never written
                         return std::string();
                     }
                     t.link_users_to(t.home / "theirs.json");
                     return std::string(lchown((t.home / "theirs.json").c_str(), kOtherUser, kOtherUser) == 0 ? "" : "chown failed");
                 },
                 false, true, {{kSession, "file 0600: [\""}}, kUsersFailed + "the file /"},
        SaveCase{"LinkIntoAFolderOthersCanWrite",
                 [](Saves& t) { return t.link_users_to(t.home / "shared/users.json", 0600, 0777); },
                 false, true, {{kSession, "file 0600: [\""}}, kUsersFailed + "other users can write to the folder {home}/shared"},
        SaveCase{"LinkIntoAStickyFolder",
                 [](Saves& t) { return t.link_users_to(t.home / "tmp/users.json", 0600, 01777); },
                 false, true, {{kSession, "file 0600: [\""}}, kUsersFailed + "other users can write to the folder {home}/tmp"},
        SaveCase{"LinkToANewFileInAStickyFolder",
                 [](Saves& t) {
                     fs::create_directories(t.home / "tmp");
                     fs::permissions(t.home / "tmp", fs::perms(01777));
                     fs::create_symlink(t.home / "tmp/users.json", t.store() / "users.json");
                     return std::string();
                 },
                 false, true, {{kSession, "file 0600: [\""}}, kUsersFailed + "other users can write to the folder {home}/tmp"},
        SaveCase{"LinkIntoAFolderOfASharedGroup",
                 [](Saves& t) {
                     if (!root()) return std::string("giving a folder to a group of others needs root");
                     t.link_users_to(t.home / "team/users.json", 0600, 0770);
                     return std::string(chown((t.home / "team").c_str(), geteuid(), kOtherUser) == 0 ? "" : "chgrp failed");
                 },
                 false, true, {{kSession, "file 0600: [\""}}, kUsersFailed + "other users can write to the folder {home}/team"},
        SaveCase{"LinkIntoAFolderOfTheUsersPrivateGroup",
                 [](Saves& t) {
                     if (!primary_group_is_private()) return std::string("the user's group is shared with others");
                     return t.link_users_to(t.home / "mine/users.json", 0600, 0770);
                 },
                 true, true, {{"mine/users.json", "file 0600: {\n  \"a@b.c\""}, {kSession, "file 0600: [\""}}, ""},
        SaveCase{"LinkThatAnotherUserPlanted",
                 [](Saves& t) {
                     if (!root()) return std::string("giving a link to another user needs root");
                     t.link_users_to(t.home / "dotfiles/users.json");
                     return std::string(lchown((t.store_dir() / "users.json").c_str(), kOtherUser, kOtherUser) == 0 ? "" : "chown failed");
                 },
                 false, true, {{kSession, "file 0600: [\""}}, kUsersFailed + "the link {store}/users.json belongs to another user"},
        SaveCase{"DirectoryOfAnotherUserIsNotUsed",
                 [](Saves& t) {
                     if (!root()) return std::string("giving a folder to another user needs root");
                     write_file(t.store_dir() / "users.json", kAccount);
                     write_file(t.store_dir() / "session.json", R"(["tok","a@b.c"])");
                     for (const auto& p : {t.store_dir(), t.store_dir() / "users.json", t.store_dir() / "session.json"})
                         if (chown(p.c_str(), kOtherUser, kOtherUser) != 0) return std::string("chown failed");
                     return std::string();
                 },
                 false, false, {}, not_used("the folder {store} belongs to another user")},
        SaveCase{"DirectoryOthersCanWriteIsNotUsed",
                 [](Saves& t) {
                     write_file(t.store_dir() / "users.json", kAccount);
                     fs::permissions(t.store_dir(), fs::perms(0777));
                     return std::string();
                 },
                 false, false, {}, not_used("other users can write to the folder {store}")},
        SaveCase{"DataHomeInAFolderOthersCanWriteIsNotUsed",
                 [](Saves& t) {
                     const fs::path shared = t.home / "shared";
                     write_file(shared / "plovar-tessik/users.json", kAccount);
                     write_file(shared / "plovar-tessik/session.json", R"(["tok","a@b.c"])");
                     fs::permissions(shared / "plovar-tessik", fs::perms(0700));
                     fs::permissions(shared, fs::perms(0777));
                     if (root() && chown(shared.c_str(), kOtherUser, kOtherUser) != 0) return std::string("chown failed");
                     setenv("XDG_DATA_HOME", shared.c_str(), 1);  // put back by the fixture
                     return std::string();
                 },
                 // Without the data lock the settings are not written either.
                 false, false, {}, not_used(kSharedRefused, "{home}/shared/plovar-tessik")},
        SaveCase{"LoopOfLinks",
                 [](Saves& t) {
                     fs::create_symlink("loop.json", t.store_dir() / "users.json");
                     fs::create_symlink("users.json", t.store_dir() / "loop.json");
                     return std::string();
                 },
                 false, true, {{kSession, "file 0600: [\""}}, kUsersFailed + "{store}/"},
        SaveCase{"ChainOfExactly40Links", [](Saves& t) { return chain(t, 40); }, true, true,
                 {{kStore + "/final.json", "file 0600: {\n  \"a@b.c\""}, {kSession, "file 0600: [\""}}, ""},
        SaveCase{"ChainOf41Links", [](Saves& t) { return chain(t, 41); }, false, true, {{kSession, "file 0600: [\""}},
                 kUsersFailed + "{store}/l40: Too many levels of symbolic links (os error 40)"},
        SaveCase{"ReadOnlyDirectory",
                 [](Saves& t) {
                     write_file(t.store_dir() / "users.json", "{}");
                     fs::permissions(t.store_dir() / "users.json", fs::perms(0600));
                     return make_read_only(t);
                 },
                 false, false, {}, kReadWithoutLock},
        // The folder takes no new file, but its link leads to one that does: still nothing is written.
        SaveCase{"ReadOnlyDirectoryWithALinkOut",
                 [](Saves& t) {
                     t.link_users_to(t.home / "dotfiles/users.json");
                     return make_read_only(t);
                 },
                 false, false, {}, kReadWithoutLock},
        SaveCase{"FullDisk",
                 [](Saves& t) {
                     write_file(t.store_dir() / "users.json", "{}");
                     fs::permissions(t.store_dir() / "users.json", fs::perms(0600));
                     // A file size limit fails the write as a full disk would, for root too.
                     rlimit old{};
                     getrlimit(RLIMIT_FSIZE, &old);
                     rlimit small = old;
                     small.rlim_cur = 16;
                     auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
                     t.undo = [old, old_handler] {
                         setrlimit(RLIMIT_FSIZE, &old);
                         std::signal(SIGXFSZ, old_handler);
                     };
                     // From after start-up on, which writes the settings file.
                     t.after_start = [small] { setrlimit(RLIMIT_FSIZE, &small); };
                     return std::string();
                 },
                 false, false, {}, kUsersFailed + "cannot write {store}/users.json: File too large (os error 27)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link flipped between two folders while saves go on: every save lands whole in one of the two,
// the link stays a link, and no temporary file is left anywhere.
TEST_F(Saves, LinkSwappedDuringSavesByAnotherThread) {
    fs::create_directories(store());
    for (const char* dir : {"a", "b"}) {
        write_file(home / dir / "users.json", "{}");
        fs::permissions(home / dir / "users.json", fs::perms(0600));
    }
    fs::create_symlink(home / "a/users.json", store() / "users.json");
    UserStore store_in_use(kBuiltin);
    ASSERT_EQ(store_in_use.oauth_login("a@b.c", "Ada", "GitHub").message, "Signed in with GitHub");

    std::atomic<bool> stop{false};
    std::thread flipper([&] {
        for (int n = 0; !stop; ++n) {
            fs::path next = store() / "users.json.next";
            std::error_code ec;
            fs::remove(next, ec);
            fs::create_symlink(home / (n % 2 ? "a" : "b") / "users.json", next, ec);
            fs::rename(next, store() / "users.json", ec);  // replaces the link in one step
        }
    });
    int failed = 0;
    constexpr int kSaves = 300;
    for (int i = 0; i < kSaves; ++i) {
        auto result = store_in_use.update_profile(fmt::format("N{}", i), std::nullopt);
        if (!result.success || result.message != "Profile updated") ++failed;
    }
    stop = true;
    flipper.join();
    EXPECT_EQ(failed, 0);

    EXPECT_TRUE(fs::is_symlink(store() / "users.json"));
    std::vector<std::string> names;
    for (const char* dir : {"a", "b"}) names.push_back(Json::parse(read_file(home / dir / "users.json"))["a@b.c"]["name"]);
    EXPECT_TRUE(names[0] == fmt::format("N{}", kSaves - 1) || names[1] == fmt::format("N{}", kSaves - 1))
        << names[0] << " " << names[1];
    for (const auto& [path, desc] : snapshot(home)) EXPECT_EQ(path.find(".tmp-"), std::string::npos) << path;
}

// What takes a file's name between a read's check and its open is refused, and a FIFO does not hold
// the read up. The swap runs inside the read, between the two.
TEST_F(Saves, ReadRefusesWhatTookTheNameAfterItsCheck) {
    struct Swap {
        const char* name;
        // Readies what is to take the name `at` and answers the swap itself, or why it cannot run here.
        std::function<std::expected<std::function<void()>, std::string>(Saves&, const fs::path& at)> ready;
        std::string refusal;  // how the error begins, with {at} for the file's path
    };
    auto rename_to = [](fs::path from, fs::path at) { return [from, at] { fs::rename(from, at); }; };
    const std::vector<Swap> swaps{
        {"another file of the user's",
         [&](Saves& t, const fs::path& at) -> std::expected<std::function<void()>, std::string> {
             write_file(t.store() / "other.json", kAccount);
             return rename_to(t.store() / "other.json", at);
         },
         "the file {at} was replaced while it was read"},
        {"a file of another user",
         [&](Saves& t, const fs::path& at) -> std::expected<std::function<void()>, std::string> {
             if (!root()) return std::unexpected("giving a file to another user needs root");
             write_file(t.store() / "theirs.json", kAccount);
             if (chown((t.store() / "theirs.json").c_str(), kOtherUser, kOtherUser) != 0) return std::unexpected("chown failed");
             return rename_to(t.store() / "theirs.json", at);
         },
         "the file {at} belongs to another user"},
        {"a link to a file of the user's",
         [&](Saves& t, const fs::path& at) -> std::expected<std::function<void()>, std::string> {
             write_file(t.store() / "other.json", kAccount);
             fs::create_symlink("other.json", t.store() / "link");
             return rename_to(t.store() / "link", at);
         },
         "the file {at} was replaced while it was read"},
        {"a FIFO",
         [&](Saves& t, const fs::path& at) -> std::expected<std::function<void()>, std::string> {
             // A writer waits on a second name of the FIFO: a read that waits for one gets its text, so
             // it fails here and does not hang. Once the read is over, a reader of our own lets it go.
             const fs::path fifo = t.store() / "fifo", writer_end = t.store() / "fifo.writer";
             if (mkfifo(fifo.c_str(), 0600) != 0 || link(fifo.c_str(), writer_end.c_str()) != 0)
                 return std::unexpected("no FIFO here");
             auto old_handler = std::signal(SIGPIPE, SIG_IGN);  // the refusing read closes before the write
             auto writer = std::make_shared<std::thread>([writer_end] {
                 int fd = open(writer_end.c_str(), O_WRONLY | O_CLOEXEC);
                 if (fd < 0) return;
                 ssize_t written = write(fd, "{}", 2);
                 (void)written;
                 close(fd);
             });
             t.undo = [writer, writer_end, old_handler] {
                 int release = open(writer_end.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                 writer->join();
                 if (release >= 0) close(release);
                 std::signal(SIGPIPE, old_handler);
             };
             return rename_to(fifo, at);
         },
         "{at} is not a regular file"},
    };
    for (const auto& swap : swaps) {
        SCOPED_TRACE(swap.name);
        fs::remove_all(store());
        fs::create_directories(store());
        fs::permissions(store(), fs::perms(0700));
        const fs::path at = store() / "users.json";
        write_file(at, "{}");
        auto run_swap = swap.ready(*this, at);
        if (!run_swap) {
            std::cout << "[ SKIPPED  ] " << swap.name << ": " << run_swap.error() << "\n";
            continue;
        }
        app_lib::files::test_hooks::set_before_read_open(*run_swap);
        auto read = app_lib::files::read_text(at);
        app_lib::files::test_hooks::set_before_read_open(nullptr);
        if (undo) std::exchange(undo, nullptr)();
        if (read) {
            ADD_FAILURE() << "read: " << *read;
            continue;
        }
        EXPECT_TRUE(read.error().refused);
        std::string refusal = swap.refusal;
        refusal.replace(refusal.find("{at}"), 4, at.string());
        EXPECT_EQ(read.error().text, refusal);
    }
}

// remove_file takes away the file a save would replace, and says why when it cannot.
TEST_F(Saves, RemoveFileTakesTheFileASaveWouldReplace) {
    namespace files = app_lib::files;
    fs::create_directories(store());
    fs::permissions(store(), fs::perms(0700));
    const fs::path session = store() / "session.json";

    write_file(session, "[]");
    ASSERT_TRUE(files::remove_file(session).has_value());
    EXPECT_FALSE(fs::exists(fs::symlink_status(session)));
    EXPECT_TRUE(files::remove_file(session).has_value()) << "a file not there is no error";

    // Through an own link the end file goes, and the link stays.
    link_users_to(home / "dotfiles/users.json");
    ASSERT_TRUE(files::remove_file(store() / "users.json").has_value());
    EXPECT_FALSE(fs::exists(home / "dotfiles/users.json"));
    EXPECT_TRUE(fs::is_symlink(store() / "users.json"));
    fs::remove(store() / "users.json");

    // A file the rules refuse stays, and so does one in a folder that takes no change.
    link_users_to(home / "shared/users.json", 0600, 0777);
    auto refused = files::remove_file(store() / "users.json");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), fmt::format("other users can write to the folder {}", (home / "shared").string()));
    EXPECT_TRUE(fs::exists(home / "shared/users.json"));

    write_file(session, "[]");
    if (!root()) {
        fs::permissions(store(), fs::perms(0500));
        undo = [dir = store()] { fs::permissions(dir, fs::perms(0700)); };
    } else if (!set_immutable(store(), true)) {
        GTEST_SKIP() << "the file system takes no immutable flag";
    } else {
        undo = [dir = store()] { set_immutable(dir, false); };
    }
    auto kept = files::remove_file(session);
    ASSERT_FALSE(kept.has_value());
    EXPECT_EQ(kept.error(), session.string() + (root() ? ": Operation not permitted (os error 1)" : ": Permission denied (os error 13)"));
    EXPECT_TRUE(fs::exists(session));
}

}  // namespace
