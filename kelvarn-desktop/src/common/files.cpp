#include "common/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/fd.hpp"
#include "common/text.hpp"

namespace app_lib::files {

namespace fs = std::filesystem;

std::string os_error(int err) { return fmt::format("{} (os error {})", std::generic_category().message(err), err); }

std::string error_at(const fs::path& path, int err) { return fmt::format("{}: {}", path.string(), os_error(err)); }

std::vector<std::string> entry_names(int dir) {
    std::vector<std::string> names;
    Fd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing) return names;
    DIR* stream = ::fdopendir(listing.get());
    if (!stream) return names;
    listing.release();  // now owned by `stream`
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(stream);
    return names;
}

namespace {

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempDigits = 12;
constexpr std::time_t kStaleAfterSeconds = 60;
constexpr int kMaxLinks = 40;

std::unexpected<std::string> failed_at(const fs::path& path, int err) { return std::unexpected(error_at(path, err)); }

std::function<void()> before_read_open;  // see test_hooks
std::function<void()> before_replace;    // see test_hooks

// An entry that is no link, in an opened folder; or, with an empty name, the folder itself.
struct Place {
    Fd dir;
    fs::path dir_shown;  // the folder's path, for messages
    std::string name;
    std::optional<struct stat> st;  // none when nothing is there yet
    fs::path shown() const { return name.empty() ? dir_shown : dir_shown / name; }
};

// The user's private group: named as the user, with no other member. It may write where the user may.
bool is_private_group(gid_t gid) {
    if (gid != getegid()) return false;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* pw_found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &pw_found) != 0 || !pw_found) return false;
    const std::string user = pw.pw_name;
    group gr{};
    group* gr_found = nullptr;
    if (getgrgid_r(gid, &gr, buf.data(), buf.size(), &gr_found) != 0 || !gr_found) return false;
    if (user != gr.gr_name) return false;
    for (char** member = gr.gr_mem; member && *member; ++member)
        if (user != *member) return false;
    return true;
}

// How far a folder may be relied on. In a sticky folder (such as /tmp) others may add entries but not
// replace ours: it may be passed through to an entry of the user's, but holds no file of ours.
enum class Trust { None, Sticky, Full };

// Why someone else could change what the folder `st` holds, or none. Root's folders (/, /home) are
// trusted on the way to a file when `root_ok`.
std::optional<std::string> open_to_others(const struct stat& st, const fs::path& shown, bool root_ok) {
    if (st.st_uid != geteuid() && !(root_ok && st.st_uid == 0))
        return fmt::format("the folder {} belongs to another user", shown.string());
    if ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !is_private_group(st.st_gid)))
        return fmt::format("other users can write to the folder {}", shown.string());
    return std::nullopt;
}

// A folder on the way to a file: the user's or root's, and writable by no one else unless sticky.
std::expected<Trust, std::string> trust_on_the_way(const struct stat& st, const fs::path& shown) {
    auto why = open_to_others(st, shown, true);
    if (!why) return Trust::Full;
    const bool owner_ok = st.st_uid == geteuid() || st.st_uid == 0;
    if (owner_ok && (st.st_mode & S_ISVTX)) return Trust::Sticky;
    return std::unexpected(*why);
}

std::expected<std::string, int> read_link(int dir, const std::string& name) {
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlinkat(dir, name.c_str(), target.data(), target.size());
    if (n < 0) return std::unexpected(errno);
    if (static_cast<std::size_t>(n) == target.size()) return std::unexpected(ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(n));
    return target;
}

// A path as the components still to walk: "/" first when it starts from the root, and a trailing slash
// asks for a folder (".").
std::vector<std::string> components(std::string_view target) {
    std::vector<std::string> parts;
    if (target.starts_with('/')) parts.emplace_back("/");
    for (std::size_t at = 0; at <= target.size();) {
        std::size_t end = std::min(target.find('/', at), target.size());
        if (end > at) parts.emplace_back(target.substr(at, end - at));
        at = end + 1;
    }
    if (parts.empty() || target.ends_with('/')) parts.emplace_back(".");
    return parts;
}

enum class Want { File, Dir };

// Why the entry `st` at `at` is not a file of ours, or none.
std::optional<std::string> not_our_file(const struct stat& st, const fs::path& at) {
    if (S_ISDIR(st.st_mode)) return error_at(at, EISDIR);
    if (!S_ISREG(st.st_mode)) return fmt::format("{} is not a regular file", at.string());
    if (st.st_uid != geteuid()) return fmt::format("the file {} belongs to another user", at.string());
    return std::nullopt;
}

// Walks `name` from the opened folder `dir` (from the root when it starts with "/") by the rules of the
// header, to the file it names (which need not exist) or, for Want::Dir, to the folder it names (an
// empty name in the result). `trust`: how far the starting folder may be relied on.
std::expected<Place, std::string> walk(Fd dir, fs::path shown, Trust trust, std::string_view name, Want want) {
    auto parts = components(name);
    std::deque<std::string> pending(parts.begin(), parts.end());
    int links = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        if (part == "/") {
            Fd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            struct stat root_st{};
            if (!root || ::fstat(root.get(), &root_st) != 0) return failed_at("/", errno);
            auto root_trust = trust_on_the_way(root_st, "/");
            if (!root_trust) return std::unexpected(root_trust.error());
            trust = *root_trust;
            dir = std::move(root);
            shown = "/";
            continue;
        }
        if (part == ".") {
            if (!last) continue;
            if (want == Want::File) return failed_at(shown, EISDIR);
            break;
        }
        const fs::path at = shown / part;
        struct stat st{};
        const bool missing = ::fstatat(dir.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
        if (missing && !(errno == ENOENT && last && want == Want::File)) return failed_at(at, errno);
        if (!missing && S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) return failed_at(at, ELOOP);
            // Root's links are followed as its folders are: it could change anything anyway.
            if (st.st_uid != geteuid() && st.st_uid != 0)
                return std::unexpected(fmt::format("the link {} belongs to another user", at.string()));
            if (trust == Trust::None)
                return std::unexpected(fmt::format("the link {} stands in a folder other users can write to", at.string()));
            auto target = read_link(dir.get(), part);
            if (!target) return failed_at(at, target.error());
            auto target_parts = components(*target);
            pending.insert(pending.begin(), target_parts.begin(), target_parts.end());
            continue;
        }
        // The file, there or not yet: a new one follows the rules of an existing one, or the next read
        // would refuse what a save created.
        if (last && want == Want::File) {
            if (auto why = missing ? std::nullopt : not_our_file(st, at)) return std::unexpected(*why);
            if (trust != Trust::Full)
                return std::unexpected(fmt::format("other users can write to the folder {}", shown.string()));
            return Place{std::move(dir), std::move(shown), std::move(part), missing ? std::nullopt : std::optional(st)};
        }
        // A folder on the way, or the one asked for.
        Fd next(::openat(dir.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) return failed_at(at, errno);
        struct stat next_st{};
        if (::fstat(next.get(), &next_st) != 0) return failed_at(at, errno);
        fs::path next_shown = at.lexically_normal();
        auto next_trust = trust_on_the_way(next_st, next_shown);
        if (!next_trust) return std::unexpected(next_trust.error());
        dir = std::move(next);
        shown = std::move(next_shown);
        trust = *next_trust;
    }
    return Place{std::move(dir), std::move(shown), "", std::nullopt};
}

// The folder `path` names, opened by the rules from the root down: the user's own, writable by no one
// else. Whoever could replace a folder above it could replace it too.
std::expected<Place, std::string> open_own_dir(const fs::path& path) {
    std::error_code ec;
    const fs::path dir = fs::absolute(path, ec);
    if (ec) return failed_at(path, ec.value());
    auto place = walk(Fd(), "/", Trust::None, dir.string(), Want::Dir);
    if (!place) return place;
    struct stat st{};
    if (::fstat(place->dir.get(), &st) != 0) return failed_at(place->dir_shown, errno);
    if (auto why = open_to_others(st, place->dir_shown, false)) return std::unexpected(*why);
    place->st = st;
    return place;
}

// The file `path` names, found by the rules; it need not exist.
std::expected<Place, std::string> locate(const fs::path& path) {
    if (!path.has_filename()) return failed_at(path, EISDIR);
    auto dir = open_own_dir(path.has_parent_path() ? path.parent_path() : fs::path("."));
    if (!dir) return dir;
    return walk(std::move(dir->dir), std::move(dir->dir_shown), Trust::Full, path.filename().string(), Want::File);
}

// The file `name` of the opened folder `dir`, found by the rules; it need not exist.
std::expected<Place, std::string> locate_in(const Dir& dir, std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return failed_at(dir.shown() / name, EINVAL);
    Fd start(::fcntl(dir.fd(), F_DUPFD_CLOEXEC, 0));
    if (!start) return failed_at(dir.shown(), errno);
    return walk(std::move(start), dir.shown(), Trust::Full, name, Want::File);
}

std::string temp_prefix(std::string_view name) { return fmt::format(".{}{}", name, kTempInfix); }

// A new file beside `place` under a random name; `temp` receives its name.
Fd create_temp(const Place& place, mode_t create_mode, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t r = 0;
        if (::getrandom(&r, sizeof r, 0) != sizeof r) return Fd();
        temp = fmt::format("{}{:0{}x}", temp_prefix(place.name), r & 0xFFFFFFFFFFFF, kTempDigits);
        Fd fd(::openat(place.dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create_mode));
        if (fd || errno != EEXIST) return fd;
    }
    return Fd();
}

std::expected<void, std::string> replace(const Place& place, std::string_view content, std::optional<mode_t> new_mode,
                                         const LastCheck& last_check = {}) {
    const bool exists = place.st.has_value();
    // Owner-only from the start whenever the result is to be less open than a plain new file.
    std::string temp;
    Fd fd = create_temp(place, exists || new_mode ? 0600 : 0666, temp);
    if (!fd) return std::unexpected(fmt::format("cannot create a file in {}: {}", place.dir_shown.string(), os_error(errno)));
    auto fail = [&](std::string_view doing) {
        int err = errno;
        ::unlinkat(place.dir.get(), temp.c_str(), 0);
        return std::unexpected(fmt::format("{} {}: {}", doing, place.shown().string(), os_error(err)));
    };
    if (!write_all(fd.get(), content)) return fail("cannot write");
    std::optional<mode_t> mode = new_mode;
    if (exists) {
        mode = place.st->st_mode & 07777;
        struct stat temp_st{};
        // Without the file's own group its group bits would open the text to another group.
        if (::fstat(fd.get(), &temp_st) == 0 && temp_st.st_gid != place.st->st_gid &&
            ::fchown(fd.get(), static_cast<uid_t>(-1), place.st->st_gid) != 0)
            *mode &= ~static_cast<mode_t>(S_IRWXG);
    }
    if (mode && ::fchmod(fd.get(), *mode) != 0) return fail("cannot set the permissions of");
    if (::fsync(fd.get()) != 0) return fail("cannot write");
    if (fd.close() != 0) return fail("cannot write");
    if (before_replace) before_replace();
    if (auto why = last_check ? last_check() : std::nullopt) {
        ::unlinkat(place.dir.get(), temp.c_str(), 0);
        return std::unexpected(fmt::format("{} was not replaced: {}", place.shown().string(), *why));
    }
    if (::renameat(place.dir.get(), temp.c_str(), place.dir.get(), place.name.c_str()) != 0) return fail("cannot replace");
    return {};
}

}  // namespace

namespace {

std::expected<std::string, ReadError> read_place(std::expected<Place, std::string> place) {
    if (!place) return std::unexpected(ReadError{place.error(), true});
    if (!place->st) return std::unexpected(ReadError{os_error(ENOENT), false, true});
    if (before_read_open) before_read_open();
    // The name may have been taken by something else since the check: the opened file is checked
    // again, and a FIFO or device is opened without waiting for it.
    const fs::path shown = place->shown();
    auto replaced = [&] {
        return std::unexpected(ReadError{fmt::format("the file {} was replaced while it was read", shown.string()), true});
    };
    Fd fd(::openat(place->dir.get(), place->name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd && errno == ELOOP) return replaced();  // now a link
    if (!fd) return std::unexpected(ReadError{os_error(errno)});
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(ReadError{os_error(errno)});
    if (auto why = not_our_file(st, shown)) return std::unexpected(ReadError{*why, true});
    if (st.st_dev != place->st->st_dev || st.st_ino != place->st->st_ino) return replaced();
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::unexpected(ReadError{"read failed"});
    std::string text;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(ReadError{"read failed"});
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    if (!text::is_valid_utf8(text)) return std::unexpected(ReadError{"stream did not contain valid UTF-8"});
    return text;
}

std::expected<void, std::string> remove_place(std::expected<Place, std::string> place) {
    if (!place) return std::unexpected(place.error());
    if (!place->st) return {};
    if (::unlinkat(place->dir.get(), place->name.c_str(), 0) != 0 && errno != ENOENT) return failed_at(place->shown(), errno);
    return {};
}

}  // namespace

std::expected<std::string, ReadError> read_text(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::unexpected(ReadError{os_error(EISDIR)});
    return read_place(locate(path));
}

std::expected<std::string, ReadError> read_text(const Dir& dir, std::string_view name) {
    struct stat st{};
    // As by path: a folder in the file's place is an error of the file, not a refusal.
    if (::fstatat(dir.fd(), std::string(name).c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode))
        return std::unexpected(ReadError{os_error(EISDIR)});
    return read_place(locate_in(dir, name));
}

std::expected<void, std::string> write_atomic(const std::filesystem::path& path, std::string_view content,
                                              std::optional<mode_t> new_mode) {
    auto place = locate(path);
    if (!place) return std::unexpected(place.error());
    return replace(*place, content, new_mode);
}

std::expected<void, std::string> write_atomic(const Dir& dir, std::string_view name, std::string_view content,
                                              std::optional<mode_t> new_mode, const LastCheck& last_check) {
    auto place = locate_in(dir, name);
    if (!place) return std::unexpected(place.error());
    return replace(*place, content, new_mode, last_check);
}

std::expected<void, std::string> remove_file(const std::filesystem::path& path) { return remove_place(locate(path)); }

std::expected<void, std::string> remove_file(const Dir& dir, std::string_view name) {
    return remove_place(locate_in(dir, name));
}

std::expected<bool, std::string> rename_unless_taken(const Dir& dir, std::string_view from, std::string_view to) {
    const std::string from_name(from), to_name(to);
    if (::renameat2(dir.fd(), from_name.c_str(), dir.fd(), to_name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    return failed_at(dir.shown() / from_name, errno);
}

Dir::Dir(Fd fd, std::filesystem::path path, std::filesystem::path shown, dev_t dev, ino_t ino)
    : fd_(std::move(fd)), path_(std::move(path)), shown_(std::move(shown)), dev_(dev), ino_(ino) {}

std::optional<std::string> Dir::moved() const {
    auto now = open_own_dir(path_);
    if (!now) return now.error();
    if (now->st->st_dev != dev_ || now->st->st_ino != ino_)
        return fmt::format("{} is now another folder", now->dir_shown.string());
    return std::nullopt;
}

std::expected<Dir, std::string> claim_dir(const std::filesystem::path& dir, mode_t keep) {
    auto place = open_own_dir(dir);
    if (!place) return std::unexpected(place.error());
    const mode_t mode = place->st->st_mode & 07777;
    if ((mode & ~keep) != 0) {
        // An O_PATH descriptor takes no fchmod; the folder itself, reopened, does.
        Fd opened(::openat(place->dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (opened) ::fchmod(opened.get(), mode & keep);  // a folder that cannot be tightened is still used
    }
    const struct stat st = *place->st;
    return Dir(std::move(place->dir), dir, std::move(place->dir_shown), st.st_dev, st.st_ino);
}

std::expected<int, LockError> lock_file(const Dir& dir, std::string_view name) {
    const fs::path shown = dir.shown() / name;
    const std::string entry(name);
    // O_NOFOLLOW: a link planted here would let whoever aims it choose the file that decides.
    Fd fd(::openat(dir.fd(), entry.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd) {
        const int err = errno;
        if (err == ELOOP) return std::unexpected(LockError{fmt::format("{} is a symbolic link", shown.string())});
        // Only a lock file that is not there, in a folder that itself takes no new file, leaves the
        // folder readable without the lock. One that is there and cannot be opened may be another
        // process's lock: taking it for none would let both write.
        struct stat st{};
        const bool absent = ::fstatat(dir.fd(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
        const bool read_only = absent && (err == EACCES || err == EPERM || err == EROFS) &&
                               ::faccessat(dir.fd(), ".", W_OK | X_OK, AT_EACCESS) != 0 &&
                               (errno == EACCES || errno == EPERM || errno == EROFS);
        return std::unexpected(LockError{error_at(shown, err), false, read_only});
    }
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return std::unexpected(LockError{error_at(shown, errno)});
    if (auto why = not_our_file(st, shown)) return std::unexpected(LockError{*why});
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        LockError error{error_at(shown, err), err == EWOULDBLOCK};
        if (error.held) {
            char buf[32];
            const ssize_t n = ::pread(fd.get(), buf, sizeof buf, 0);
            if (n > 0) error.holder_text.assign(buf, static_cast<std::size_t>(n));
        }
        return std::unexpected(std::move(error));
    }
    return fd.release();
}

void test_hooks::set_before_read_open(std::function<void()> hook) { before_read_open = std::move(hook); }
void test_hooks::set_before_replace(std::function<void()> hook) { before_replace = std::move(hook); }

namespace {
void remove_stale_temps_at(const std::expected<Place, std::string>& place) {
    if (!place) return;
    const std::string prefix = temp_prefix(place->name);
    const int dir = place->dir.get();
    const std::time_t now = std::time(nullptr);
    for (const std::string& entry : entry_names(dir)) {
        const std::string_view name = entry;
        const std::string_view digits = name.substr(std::min(name.size(), prefix.size()));
        if (!name.starts_with(prefix) || digits.size() != kTempDigits ||
            digits.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            continue;
        struct stat st{};
        if (::fstatat(dir, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid() || now - st.st_mtime < kStaleAfterSeconds)
            continue;
        ::unlinkat(dir, entry.c_str(), 0);
    }
}

}  // namespace

void remove_stale_temps(const std::filesystem::path& path) { remove_stale_temps_at(locate(path)); }

void remove_stale_temps(const Dir& dir, std::string_view name) { remove_stale_temps_at(locate_in(dir, name)); }

}  // namespace app_lib::files
