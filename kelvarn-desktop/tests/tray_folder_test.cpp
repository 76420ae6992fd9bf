/*
 * Runs the sweep of leftover tray folders, the life of one TrayFolder and the choice of its parent
 * directory against real files, modes and flock locks. The fixture lays out a leftover folder, a
 * case's shape function alters it, and the sweep is then judged both by the names it returns and
 * by what is left on disk. Locks taken through the fixture stay open until TearDown, so a held
 * folder counts as live for the whole test body. Cases with another user's files run only as root
 * on a system that has a nobody account.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/tray_folder.hpp"

namespace {

namespace fs = std::filesystem;
using app_lib::shell::remove_ended_tray_folders;
using app_lib::shell::tray_folder_parent;
using app_lib::shell::TrayFolder;

// The stream is a temporary, so the file is flushed and closed before the caller's next statement.
void write_file(const fs::path& path, std::string_view text) { std::ofstream(path) << text; }

// Directory iteration has no fixed order; sorting lets callers compare with a literal list, which
// must itself be in sorted order.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Empty where the user database has no such account, so check it before dereferencing.
std::optional<uid_t> nobody() {
    const passwd* pw = getpwnam("nobody");
    if (!pw) return std::nullopt;
    return pw->pw_uid;
}

// A parent folder of its own for each test, as the runtime directory is.
class TrayFolderTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tray-test-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern, so parent can only be taken from it
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        parent = pattern;
        outside = parent / "outside";
        fs::create_directory(outside);
        // The link cases point at this folder or file; following a link out of a tray folder would
        // put it at risk.
        write_file(outside / "precious", "kept");
    }
    void TearDown() override {
        // Closing the only descriptor of each open releases its lock.
        for (int fd : held) close(fd);
        std::error_code ec;
        fs::remove_all(parent, ec);
    }

    // What a Kelvarn that ended leaves: the folder, its images and its lock file, none of them held.
    fs::path ended_folder(const std::string& name) {
        const fs::path dir = parent / name;
        fs::create_directory(dir);
        // Set explicitly because create_directory is subject to the umask: with 022 the folder
        // would be 0755.
        fs::permissions(dir, fs::perms(0700));
        write_file(dir / "tray-main.png", "png");
        write_file(dir / "lock", "");
        return dir;
    }
    void hold_lock(const fs::path& dir) { hold(dir / "lock", O_RDONLY); }
    // The lock on the folder itself, which its Kelvarn takes right after making it.
    void hold_folder(const fs::path& dir) { hold(dir, O_RDONLY | O_DIRECTORY); }
    // A flock belongs to the open file description, not to the process, so a separate open in this
    // same process meets it as a conflict. That lets one test process play both the running
    // Kelvarn and the sweep.
    void hold(const fs::path& path, int flags) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        // Kept open on purpose: closing the descriptor here would free the lock before the sweep
        // runs.
        held.push_back(fd);
    }

    fs::path parent, outside;
    std::vector<int> held;
};

struct FolderCase {
    const char* name;
    // Whether the sweep should delete the folder and return its name.
    bool removed;
    std::function<void(TrayFolderTest&, const fs::path& dir)> shape;  // from an ended folder
    bool needs_root = false;  // another user's folder: only root can make one
};

// The cases stand side by side in one parent and a single sweep judges them, so a case that
// stopped the sweep early would show as other folders left behind.
TEST_F(TrayFolderTest, RemovesOnlyTheUsersOwnFoldersWhoseLockIsFree) {
    const std::vector<FolderCase> cases = {
        {"kelvarn-tray-ended", true, [](auto&, const fs::path&) {}},
        // A link inside is removed, never followed.
        {"kelvarn-tray-withlink", true,
         [](auto& t, const fs::path& dir) { fs::create_directory_symlink(t.outside, dir / "images"); }},
        {"kelvarn-tray-live", false, [](auto& t, const fs::path& dir) { t.hold_lock(dir); }},
        {"kelvarn-tray-livefolder", false, [](auto& t, const fs::path& dir) { t.hold_folder(dir); }},
        {"kelvarn-tray-nolock", false, [](auto&, const fs::path& dir) { fs::remove(dir / "lock"); }},
        // What a start that ended while making its folder leaves: nothing, or the lock before its name.
        {"kelvarn-tray-empty", true,
         [](auto&, const fs::path& dir) {
             // With both files gone the folder is empty; kelvarn-tray-nolock, which loses its lock
             // but keeps an image, is expected to stay.
             fs::remove(dir / "lock");
             fs::remove(dir / "tray-main.png");
         }},
        {"kelvarn-tray-unnamedlock", true,
         [](auto&, const fs::path& dir) {
             fs::remove(dir / "tray-main.png");
             fs::rename(dir / "lock", dir / "lock.new");
         }},
        // A start making its folder right now.
        {"kelvarn-tray-making", false,
         [](auto& t, const fs::path& dir) {
             // The same empty folder as kelvarn-tray-empty; the lock on the folder itself is all
             // that turns the expected result into keeping it.
             fs::remove(dir / "lock");
             fs::remove(dir / "tray-main.png");
             t.hold_folder(dir);
         }},
        {"kelvarn-tray-lockdir", false,
         [](auto&, const fs::path& dir) {
             fs::remove(dir / "lock");
             fs::create_directory(dir / "lock");
         }},
        {"kelvarn-tray-locklink", false,
         [](auto& t, const fs::path& dir) {
             // The link leads to a regular file that nobody has locked, so following it would make
             // the folder look ended.
             fs::remove(dir / "lock");
             fs::create_symlink(t.outside / "precious", dir / "lock");
         }},
        // A FIFO as the lock: never waited on.
        {"kelvarn-tray-lockfifo", false,
         [](auto&, const fs::path& dir) {
             // A plain blocking open of a FIFO for reading waits for a writer, and none comes
             // here, so the test would hang.
             fs::remove(dir / "lock");
             ASSERT_EQ(mkfifo((dir / "lock").c_str(), 0600), 0);
         }},
        // A folder inside is not one a Kelvarn makes: the folder is left whole.
        {"kelvarn-tray-subfolder", false, [](auto&, const fs::path& dir) { fs::create_directory(dir / "sub"); }},
        {"other-folder", false, [](auto&, const fs::path&) {}},
        {"kelvarn-tray-othersfolder", false,
         [](auto&, const fs::path& dir) {
             // A group of -1 leaves the group as it is. Dereferencing nobody() relies on the
             // needs_root check in the loop below.
             ASSERT_EQ(chown(dir.c_str(), *nobody(), static_cast<gid_t>(-1)), 0);
             ASSERT_EQ(chown((dir / "lock").c_str(), *nobody(), static_cast<gid_t>(-1)), 0);
         },
         true},
        {"kelvarn-tray-othersempty", false,
         [](auto&, const fs::path& dir) {
             // Empty and unlocked, this folder would be removed if it were the caller's own; its
             // owner is the only difference.
             fs::remove(dir / "lock");
             fs::remove(dir / "tray-main.png");
             ASSERT_EQ(chown(dir.c_str(), *nobody(), static_cast<gid_t>(-1)), 0);
         },
         true},
        {"kelvarn-tray-otherslock", false,
         [](auto&, const fs::path& dir) { ASSERT_EQ(chown((dir / "lock").c_str(), *nobody(), static_cast<gid_t>(-1)), 0); },
         true},
    };
    const bool root = geteuid() == 0 && nobody();
    std::vector<std::string> expected_removed, kept;
    for (const auto& c : cases) {
        // Skipped before the folder is made, so nothing lies on disk that neither list names.
        if (c.needs_root && !root) continue;
        const fs::path dir = ended_folder(c.name);
        c.shape(*this, dir);
        (c.removed ? expected_removed : kept).push_back(c.name);
    }
    // A link to an ended folder is not a folder of its own: the link and its target stay.
    const fs::path target = ended_folder("target-of-link");
    // The link has the prefix of a tray folder and its target does not, so the target could be
    // reached only through the link.
    fs::create_directory_symlink(target, parent / "kelvarn-tray-link");
    kept.insert(kept.end(), {"kelvarn-tray-link", "outside", "target-of-link"});

    auto removed = remove_ended_tray_folders(parent);
    std::sort(removed.begin(), removed.end());
    std::sort(expected_removed.begin(), expected_removed.end());
    EXPECT_EQ(removed, expected_removed);
    std::sort(kept.begin(), kept.end());
    // Compares the complete listing, so an extra folder fails as surely as a missing one.
    EXPECT_EQ(names_in(parent), kept);
    EXPECT_EQ(names_in(target), (std::vector<std::string>{"lock", "tray-main.png"}));
    EXPECT_EQ(names_in(parent / "kelvarn-tray-live"), (std::vector<std::string>{"lock", "tray-main.png"}));
    // The image must still be there too: nothing may be deleted before the subfolder is noticed.
    EXPECT_EQ(names_in(parent / "kelvarn-tray-subfolder"), (std::vector<std::string>{"lock", "sub", "tray-main.png"}));
    EXPECT_EQ(names_in(outside), std::vector<std::string>{"precious"});
}

TEST_F(TrayFolderTest, ANewFolderIsPrivateLockedWhileItLivesAndGoneAfter) {
    // Planted before create, which is expected to sweep the parent itself.
    ended_folder("kelvarn-tray-before");
    // Declared outside the block so that the path outlives the TrayFolder, whose destructor is
    // checked after it.
    fs::path made;
    {
        auto folder = TrayFolder::create(parent);
        ASSERT_TRUE(folder.has_value()) << folder.error();
        made = folder->path();
        // The next start removes what an ended Kelvarn left.
        EXPECT_EQ(names_in(parent), (std::vector<std::string>{made.filename().string(), "outside"}));
        EXPECT_TRUE(made.filename().string().starts_with("kelvarn-tray-"));
        EXPECT_EQ(fs::status(made).permissions(), fs::perms(0700));

        const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G'};
        ASSERT_TRUE(folder->write("tray-main.png", png).has_value());
        std::ifstream in(made / "tray-main.png", std::ios::binary);
        // The hex escape ends at P, which is no hex digit, so the literal is the same four bytes
        // as png.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\x89PNG");
        EXPECT_EQ(fs::status(made / "tray-main.png").permissions(), fs::perms(0600));

        // Another start while this one runs leaves it alone.
        EXPECT_TRUE(remove_ended_tray_folders(parent).empty());
        EXPECT_EQ(names_in(made), (std::vector<std::string>{"lock", "tray-main.png"}));
    }
    // symlink_status does not follow links, so even a dangling link left at this path would fail
    // the check.
    EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
    EXPECT_EQ(names_in(parent), std::vector<std::string>{"outside"});
}

// A missing parent is reported and not created; the whole text is compared, with the path and the
// system's error 2.
TEST_F(TrayFolderTest, AFolderThatCannotBeMadeIsAnErrorNamingWhere) {
    auto folder = TrayFolder::create(parent / "missing");
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error(), "cannot open the folder for the tray images in " + (parent / "missing").string() +
                                  ": No such file or directory (os error 2)");
}

// Changes a variable for one scope and then puts back its earlier value, or its absence. Only the
// name's pointer is kept, so it must outlive the object, as a string literal does.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied before the change below, since setenv or unsetenv may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv(name)) old_ = old;
        // No value unsets the variable, while an empty string sets it to empty; the cases below
        // test both.
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(TrayFolderTest, TheRuntimeDirectoryWhenUsableElseTheTemporaryFolder) {
    const fs::path runtime = parent / "runtime", open_to_all = parent / "open", temp = parent / "temp";
    for (const auto& dir : {runtime, open_to_all, temp}) fs::create_directory(dir);
    fs::permissions(runtime, fs::perms(0700));
    fs::permissions(open_to_all, fs::perms(0755));
    fs::create_directory_symlink(runtime, parent / "runtime-link");
    EnvVar tmpdir("TMPDIR", temp.string());
    // The runtime directory counts as usable when it is an absolute path to an existing directory
    // with mode 0700, even through a link. Unset, empty, relative, missing, a regular file or mode
    // 0755 all lead to the temporary folder.
    const std::vector<std::pair<std::optional<std::string>, fs::path>> cases = {
        {runtime.string(), runtime},
        {(parent / "runtime-link").string(), parent / "runtime-link"},  // the user's own choice of name
        {std::nullopt, temp},
        {"", temp},
        {"relative/run", temp},
        {(parent / "missing").string(), temp},
        {(outside / "precious").string(), temp},
        {open_to_all.string(), temp},
    };
    for (const auto& [value, expected] : cases) {
        EnvVar env("XDG_RUNTIME_DIR", value);
        EXPECT_EQ(tray_folder_parent(), expected) << value.value_or("(unset)");
    }
    if (geteuid() == 0 && nobody()) {
        // With the mode now acceptable, ownership is the only reason left to refuse the directory.
        fs::permissions(open_to_all, fs::perms(0700));
        ASSERT_EQ(chown(open_to_all.c_str(), *nobody(), static_cast<gid_t>(-1)), 0);
        EnvVar env("XDG_RUNTIME_DIR", open_to_all.string());
        EXPECT_EQ(tray_folder_parent(), temp) << "another user's runtime directory";
    }
}

}  // namespace
