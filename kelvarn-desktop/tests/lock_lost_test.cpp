// The data lock under changes a running holder does not make: its lock file moved away and put back,
// replaced or removed while a save is on its way to the disk, or made impossible to open. Each case
// ends with the start that comes next, and checks the replies against what it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "auth/records.hpp"
#include "auth/user_store.hpp"
#include "common/files.hpp"
#include "support/dev_server.hpp"
#include "support/in_child.hpp"
#include "support/log_capture.hpp"
#include "support/temp_home.hpp"

namespace {

namespace fs = std::filesystem;
using app_lib::auth::UserStore;
using kelvarn_test::read_file;

constexpr std::string_view kKept = "Account created successfully";
const std::string kNotKept =
    "Account created successfully. The account could not be kept on this computer, so you will need to sign in again "
    "the next time Kelvarn starts";
std::string kept_for(std::string_view other) {
    return fmt::format("Account created successfully. The sign-in could not be kept on this computer: Kelvarn will "
                       "sign {} in again the next time it starts",
                       other);
}
std::string lock_lost(const fs::path& lock, std::string_view why) {
    return fmt::format("WARN app_lib::auth: The lock file {} that this process holds is no longer the one at that path "
                       "({}), so another Kelvarn process may be using the data directory; changes are kept in memory only",
                       lock.string(), why);
}

std::string sign_up(UserStore& store, std::string_view email) {
    return store.signup(email, "correct horse", "A", std::nullopt).message;
}

// What a second start on the same folder leaves on disk once it has taken the lock at the name and
// a sign-up was accepted: the account beside those users.json holds, and a session naming it. It
// keeps the lock while it lives.
class SecondStart {
public:
    explicit SecondStart(fs::path store)
        : store_(std::move(store)),
          fd_(::open((store_ / app_lib::auth::kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~SecondStart() { ::close(fd_); }
    SecondStart(const SecondStart&) = delete;
    SecondStart& operator=(const SecondStart&) = delete;

    // False when the lock at the name is held: the folder is not this start's.
    bool sign_up(const std::string& email) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
        auto users = app_lib::auth::read_users(read_file(store_ / "users.json"));
        if (!users || users->empty()) return false;
        app_lib::auth::StoredUser user = users->begin()->second;
        user.email = email;
        user.id = "0f8fad5b-d9cb-469f-a165-70867728950e";
        (*users)[email] = user;
        return app_lib::files::write_atomic(store_ / "users.json", app_lib::auth::users_text(*users)).has_value() &&
               app_lib::files::write_atomic(store_ / "session.json",
                                            app_lib::auth::session_text(app_lib::auth::Session{"tok-b", email}))
                   .has_value();
    }

private:
    fs::path store_;
    int fd_;
};

class LockLostTest : public kelvarn_test::TempHome {
protected:
    void TearDown() override {
        app_lib::files::test_hooks::set_before_replace(nullptr);
        kelvarn_test::TempHome::TearDown();
    }
    fs::path lock() const { return store_dir() / app_lib::auth::kLockFile; }
    // The accounts of users.json, as a start reads them.
    std::vector<std::string> accounts_on_disk() const {
        std::vector<std::string> out;
        if (auto users = app_lib::auth::read_users(read_file(store_dir() / "users.json")))
            for (const auto& [email, user] : *users) out.push_back(email);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Whom the next start signs in, once every process before it has ended.
    std::optional<std::string> next_start_signs_in() const {
        UserStore next(server.base());
        return next.get_session_email();
    }

    kelvarn_test::DevAccountServer server;
};

// Moved away, a second start takes a lock of its own and keeps a sign-up; put back, the name leads to
// the first holder's file again. The holder knows it was gone, and its save would overwrite the
// second start's accounts: nothing more is saved, and the reply says whom the next start signs in.
TEST_F(LockLostTest, ALockMovedAwayAndPutBackStaysLost) {
    auto a = std::make_unique<UserStore>(server.base());
    ASSERT_EQ(sign_up(*a, "a1@x.y"), kKept);
    fs::rename(lock(), store_dir() / ".lock-kept");
    {
        SecondStart b(store_dir());
        ASSERT_TRUE(b.sign_up("b1@x.y"));
        fs::rename(store_dir() / ".lock-kept", lock());
    }
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(sign_up(*a, "a2@x.y"), kept_for("b1@x.y"));
    EXPECT_FALSE(a->update_profile("Grace", std::nullopt).success);
    EXPECT_EQ(logs.lines(), std::vector<std::string>{lock_lost(lock(), lock().string() + " was moved away")});
    a.reset();
    EXPECT_EQ(accounts_on_disk(), (std::vector<std::string>{"a1@x.y", "b1@x.y"}));
    EXPECT_EQ(next_start_signs_in(), "b1@x.y");
}

// A save whose disk is slow: between the flush of the temporary file and its rename, the lock file is
// replaced or removed and a second start takes the one now at the name and keeps a sign-up. The save
// that follows finds its lock lost last, right before the rename: the file stays as the second start
// wrote it, no temporary file is left, and the reply says whom the next start signs in.
TEST_F(LockLostTest, ASaveLandsOnlyWhileItsLockHoldsAtTheRename) {
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"replaced", [&] {
             fs::copy_file(lock(), store_dir() / "x");
             fs::rename(store_dir() / "x", lock());
         }},
        {"removed", [&] { fs::remove(lock()); }},
    };
    for (const auto& [name, fault] : cases) {
        SCOPED_TRACE(name);
        // The account server keeps every sign-up: each case has accounts of its own.
        const std::string a1 = "a1-" + name + "@x.y", a2 = "a2-" + name + "@x.y", b1 = "b1-" + name + "@x.y";
        fs::remove_all(home / ".local");
        auto a = std::make_unique<UserStore>(server.base());
        ASSERT_EQ(sign_up(*a, a1), kKept);
        std::unique_ptr<SecondStart> b;
        bool b_kept = false;
        app_lib::files::test_hooks::set_before_replace([&] {
            if (b) return;  // the second start's own saves
            fault();
            b = std::make_unique<SecondStart>(store_dir());
            b_kept = b->sign_up(b1);
        });
        kelvarn_test::LogCapture logs;
        const auto reply = sign_up(*a, a2);
        app_lib::files::test_hooks::set_before_replace(nullptr);
        ASSERT_TRUE(b_kept);
        EXPECT_EQ(reply, kept_for(b1));
        EXPECT_EQ(logs.lines(), std::vector<std::string>{lock_lost(lock(), lock().string() + " is now another file")});
        std::vector<std::string> left;
        const app_lib::files::Fd dir(::open(store_dir().c_str(), O_PATH | O_CLOEXEC));
        for (const auto& entry : app_lib::files::entry_names(dir.get()))
            if (entry.starts_with(".users.json.tmp-") || entry.starts_with(".session.json.tmp-")) left.push_back(entry);
        EXPECT_EQ(left, std::vector<std::string>{}) << "a temporary file was left";
        a.reset();
        b.reset();
        EXPECT_EQ(accounts_on_disk(), (std::vector<std::string>{a1, b1}));
        EXPECT_EQ(next_start_signs_in(), b1);
    }
}

// A lock file the next start cannot open (the user's own at mode 000; as root, whom no mode stops,
// one given to another user) makes that start keep everything in memory and sign nobody in, although
// the holder still saves: a sign-up says so.
TEST_F(LockLostTest, ALockFileTheNextStartCannotOpenIsSaidInTheReply) {
    const bool root = ::geteuid() == 0;
    auto a = std::make_unique<UserStore>(server.base());
    ASSERT_EQ(sign_up(*a, "a1@x.y"), kKept);
    if (root) {
        std::cout << "[ NOTE     ] as root, the lock file is given to another user, since mode 000 stops no open\n";
        ASSERT_EQ(::chown(lock().c_str(), 65534, 65534), 0);
    } else {
        ASSERT_EQ(::chmod(lock().c_str(), 0), 0);
    }
    EXPECT_EQ(sign_up(*a, "a2@x.y"), kNotKept);
    a.reset();
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(next_start_signs_in(), std::nullopt);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.lines()[0].starts_with("WARN app_lib::auth: Not using the data directory")) << logs.lines()[0];
}

// More changes in the folder between two saves than the watch can hold: a change of the lock file's
// name may be among those dropped, so the lock is lost.
TEST_F(LockLostTest, MoreChangesThanTheWatchHoldsLoseTheLock) {
    long most = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> most;
    if (most <= 0 || most > (1 << 17)) GTEST_SKIP() << "the watch holds " << most << " changes, too many to make here";
    auto a = std::make_unique<UserStore>(server.base());
    ASSERT_EQ(sign_up(*a, "a1@x.y"), kKept);
    for (long i = 0; i <= most; ++i) kelvarn_test::write_file(store_dir() / fmt::format("f{}", i), "");
    kelvarn_test::LogCapture logs;
    EXPECT_EQ(sign_up(*a, "a2@x.y"), kept_for("a1@x.y"));
    EXPECT_EQ(logs.lines(), std::vector<std::string>{lock_lost(
                                lock(), store_dir().string() + " changed more often than could be followed")});
    a.reset();
    EXPECT_EQ(accounts_on_disk(), std::vector<std::string>{"a1@x.y"});
    EXPECT_EQ(next_start_signs_in(), "a1@x.y");
}

// A user namespace of its own for this process, with no watch to be had in it, in which the caller is
// the overflow user: the folders of the users it does not map (root's / and /tmp) are then its own
// there, as the data folder's rules want them, whoever the caller is. With `ramfs`, `home` is a fresh
// ramfs in a mount namespace of its own. Why it cannot be made, or none.
std::optional<std::string> enter_namespace_without_watches(const fs::path& home, bool ramfs) {
    auto put = [](const char* file, const std::string& text) { return static_cast<bool>(std::ofstream(file) << text); };
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    uid_t overflow_uid = 65534;
    gid_t overflow_gid = 65534;
    std::ifstream("/proc/sys/kernel/overflowuid") >> overflow_uid;
    std::ifstream("/proc/sys/kernel/overflowgid") >> overflow_gid;
    // The group too: a file system mounted in the namespace makes no file for a group it does not map.
    if (::unshare(CLONE_NEWUSER | (ramfs ? CLONE_NEWNS : 0)) != 0 ||
        !put("/proc/self/uid_map", fmt::format("{} {} 1\n", overflow_uid, uid)) || !put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/gid_map", fmt::format("{} {} 1\n", overflow_gid, gid)) ||
        !put("/proc/sys/user/max_inotify_instances", "0"))
        return "no user namespace with a limit of its own here";
    if (ramfs && (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                  ::mount("kelvarn-test", home.c_str(), "ramfs", 0, "mode=0700") != 0))
        return fmt::format("no ramfs in a mount namespace here ({})", app_lib::files::os_error(errno));
    return std::nullopt;
}

// Where no watch can be had (the user's watches all taken), the lock file's own record stands in for
// it: at each save and right before its rename, the name must still lead to the file locked, as it was
// when locked, and the log says once what there is no watch for. Run in a user namespace whose limit
// of watches is 0, on the test folder's file system and on a ramfs: its change times keep the clock's
// ticks, so a move away and back soon after the lock was taken may leave the lock file's as they were.
TEST_F(LockLostTest, WithoutAWatchTheNameIsStillCheckedAtEachSave) {
    struct Case {
        std::string name;
        bool at_start;  // the fault comes right after a start, before the store saved anything
        std::function<void(const fs::path& store)> fault;
        std::string why;
        // Whom the next start signs in and the accounts on disk, once the second save found the lock
        // lost; {0} stands for the run's tag.
        std::string next;
        std::vector<std::string> accounts;
    };
    const std::string changed = " was changed since it was locked: it may have been moved away and put back";
    auto moved_away_and_back = [](const fs::path& store) {
        fs::rename(store / app_lib::auth::kLockFile, store / ".lock-kept");
        if (!SecondStart(store).sign_up("b1@x.y")) throw std::runtime_error("the second start kept no sign-up");
        fs::rename(store / ".lock-kept", store / app_lib::auth::kLockFile);
    };
    const std::vector<Case> cases{
        {"replaced", false,
         [](const fs::path& store) {
             fs::copy_file(store / app_lib::auth::kLockFile, store / "x");
             fs::rename(store / "x", store / app_lib::auth::kLockFile);
         },
         " is now another file", "a1{0}@x.y", {"a1{0}@x.y"}},
        {"moved away and back between two saves", false, moved_away_and_back, changed, "b1@x.y", {"a1{0}@x.y", "b1@x.y"}},
        {"moved away and back right after a start", true, moved_away_and_back, changed, "b1@x.y", {"a1{0}@x.y", "b1@x.y"}},
    };
    // The account server keeps every sign-up: each run has accounts of its own, a1{tag}@x.y and a2{tag}@x.y.
    auto run = [&](const Case& c, bool ramfs, const std::string& tag) {
        return kelvarn_test::in_child([&]() -> std::string {
            if (auto why = enter_namespace_without_watches(home, ramfs)) return "skip: " + *why;
            try {
                std::string said;
                {
                    kelvarn_test::LogCapture logs;
                    auto a = std::make_unique<UserStore>(server.base());
                    said += sign_up(*a, fmt::format("a1{}@x.y", tag)) + "\n";
                    if (c.at_start) {
                        a.reset();
                        a = std::make_unique<UserStore>(server.base());
                    }
                    c.fault(store_dir());
                    said += sign_up(*a, fmt::format("a2{}@x.y", tag)) + "\n";
                    for (const auto& line : logs.lines()) said += line + "\n";
                }
                kelvarn_test::LogCapture quiet;  // the next start's own warning of no watch
                std::string accounts;
                for (const auto& email : accounts_on_disk()) accounts += " " + email;
                return fmt::format("{}on disk:{}\nthe next start signs in {}\n", said, accounts,
                                   next_start_signs_in().value_or("nobody"));
            } catch (const std::exception& e) {
                return std::string("error: ") + e.what();
            }
        });
    };
    for (const bool ramfs : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(fmt::format("{}{}", c.name, ramfs ? ", on a ramfs" : ""));
            const std::string tag = fmt::format("-{}{}", &c - cases.data(), ramfs ? "-ramfs" : "");
            fs::remove_all(home / ".local");
            const std::string answer = run(c, ramfs, tag);
            if (answer.starts_with("skip: ") && ramfs) {
                std::cout << "[ NOTE     ] not tried on a ramfs: " << answer.substr(6) << "\n";
                break;
            }
            if (answer.starts_with("skip: ")) GTEST_SKIP() << answer.substr(6);
            auto ours = [&](const std::string& email) { return fmt::format(fmt::runtime(email), tag); };
            const std::string cannot_watch = fmt::format(
                "WARN app_lib::auth: Cannot watch the data directory {} for changes of its lock file (Too many open files "
                "(os error 24)); any change of the lock file itself (its mode, say) is taken for a move away and back\n",
                store_dir().string());
            std::vector<std::string> kept;
            for (const auto& email : c.accounts) kept.push_back(ours(email));
            std::sort(kept.begin(), kept.end());
            std::string accounts;
            for (const auto& email : kept) accounts += " " + email;
            EXPECT_EQ(answer, fmt::format("{}\n{}\n{}{}{}\non disk:{}\nthe next start signs in {}\n", kKept,
                                          kept_for(ours(c.next)), cannot_watch, c.at_start ? cannot_watch : "",
                                          lock_lost(lock(), lock().string() + c.why), accounts, ours(c.next)));
        }
    }
}

}  // namespace
