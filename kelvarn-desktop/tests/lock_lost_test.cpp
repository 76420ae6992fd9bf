// The data lock under changes a running holder does not make: its lock file moved away and put back,
// replaced or removed while a save is on its way to the disk, or made impossible to open. Each case
// ends with the start that comes next, and checks the replies against what it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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
// there, as the data folder's rules want them, whoever the caller is. Why it cannot be made, or none.
std::optional<std::string> enter_namespace_without_watches() {
    auto put = [](const char* file, const std::string& text) { return static_cast<bool>(std::ofstream(file) << text); };
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    uid_t overflow_uid = 65534;
    gid_t overflow_gid = 65534;
    std::ifstream("/proc/sys/kernel/overflowuid") >> overflow_uid;
    std::ifstream("/proc/sys/kernel/overflowgid") >> overflow_gid;
    if (::unshare(CLONE_NEWUSER) != 0 ||
        !put("/proc/self/uid_map", fmt::format("{} {} 1\n", overflow_uid, uid)) || !put("/proc/self/setgroups", "deny") ||
        !put("/proc/self/gid_map", fmt::format("{} {} 1\n", overflow_gid, gid)) ||
        !put("/proc/sys/user/max_inotify_instances", "0"))
        return "no user namespace with a limit of its own here";
    return std::nullopt;
}

// Where no watch can be had (the user's watches all taken), saves go on as before it: each looks at
// the name before it writes and right before its rename, and the log says once what goes unseen.
// Run in a user namespace of its own, whose limit of watches is 0 (see enter_namespace_without_watches).
TEST_F(LockLostTest, WithoutAWatchTheNameIsStillCheckedAtEachSave) {
    const std::string answer = kelvarn_test::in_child([&] {
        if (auto why = enter_namespace_without_watches()) return "skip: " + *why;
        kelvarn_test::LogCapture logs;
        UserStore a(server.base());
        std::string said = a.oauth_login("a1@x.y", "A", "GitHub").message + "\n";
        fs::copy_file(lock(), store_dir() / "x");
        fs::rename(store_dir() / "x", lock());
        said += a.oauth_login("a2@x.y", "A", "GitHub").message + "\n";
        for (const auto& line : logs.lines()) said += line + "\n";
        return said;
    });
    if (answer.starts_with("skip: ")) GTEST_SKIP() << answer.substr(6);
    EXPECT_EQ(answer, fmt::format("Signed in with GitHub\n"
                                  "Signed in with GitHub. The sign-in could not be kept on this computer: Kelvarn will "
                                  "sign a1@x.y in again the next time it starts\n"
                                  "WARN app_lib::auth: Cannot watch the data directory {} for changes of its lock file "
                                  "(Too many open files (os error 24)); a lock file moved away and put back between two "
                                  "saves would go unseen\n"
                                  "{}\n",
                                  store_dir().string(), lock_lost(lock(), lock().string() + " is now another file")));
    EXPECT_EQ(accounts_on_disk(), std::vector<std::string>{"a1@x.y"});
}

}  // namespace
