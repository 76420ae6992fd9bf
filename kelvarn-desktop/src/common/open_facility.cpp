#include "common/open_facility.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "common/log.hpp"
#include "common/stop_signals.hpp"
#include "common/text.hpp"

extern char** environ;

namespace app_lib::open_facility {

namespace {
constexpr std::string_view kTarget = "app_lib::open_facility";
// The end of the error output is kept: that is where a failing xdg-open says why.
constexpr std::size_t kKeptOutput = 4096;

// Logs why the address was not opened and hands the caller its error. The log names the address
// without its query and fragment, in xdg-open's own words too: a sign-in's carry its one-time state.
std::unexpected<std::string> failure(std::string_view address, std::string cause, std::string error) {
    const std::string_view shown = address.substr(0, address.find_first_of("?#"));
    if (shown.size() < address.size())
        for (auto at = cause.find(address); at != std::string::npos; at = cause.find(address, at + shown.size()))
            cause.replace(at, address.size(), shown);
    log::warn(kTarget, "Failed to open {}: {}", shown, cause);
    return std::unexpected(std::move(error));
}

std::unexpected<std::string> not_started(std::string_view address, int error) {
    return failure(address, fmt::format("xdg-open could not be started: {}", std::strerror(error)),
                   fmt::format("failed to start xdg-open: {}", std::strerror(error)));
}

// Reads what the non-blocking descriptor holds, keeping the last kKeptOutput bytes in `kept`; false
// once the stream has ended (or failed), true while more may come.
bool read_available(int descriptor, std::string& kept) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n > 0) {
            kept.append(buffer, static_cast<std::size_t>(n));
            if (kept.size() > kKeptOutput) kept.erase(0, kept.size() - kKeptOutput);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && errno == EAGAIN;
    }
}

// The browser xdg-open started may write to the same pipe for as long as it runs: it is drained, so
// that it neither blocks on a full pipe nor dies of a closed one.
void drain_in_background(int descriptor) {
    const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return;
    try {
        std::thread([own] {
            std::string dropped;
            pollfd watched{own, POLLIN, 0};
            while (read_available(own, dropped)) {
                dropped.clear();
                ::poll(&watched, 1, -1);
            }
            ::close(own);
        }).detach();
    } catch (const std::system_error&) {
        ::close(own);
    }
}

// The error output as one line of the log.
std::string one_line(std::string_view output) {
    std::string line;
    for (std::string_view rest = output; !rest.empty();) {
        const auto end = rest.find('\n');
        const std::string_view part = text::trim(rest.substr(0, end));
        if (!part.empty()) line += line.empty() ? std::string(part) : fmt::format(" | {}", part);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return line;
}

std::string describe_end(int status, std::string_view output) {
    const std::string how = WIFEXITED(status) ? fmt::format("xdg-open ended with status {}", WEXITSTATUS(status))
                                              : fmt::format("xdg-open was killed by signal {} ({})", WTERMSIG(status),
                                                            ::strsignal(WTERMSIG(status)));
    const std::string said = one_line(output);
    return said.empty() ? how + " and wrote no error output" : fmt::format("{}; its error output: {}", how, said);
}

int watch_exit(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}
}  // namespace

Started::Started(Started&& other) noexcept : pid(other.pid), address(std::move(other.address)), errors(other.errors) {
    other.errors = -1;
}

Started::~Started() {
    if (errors >= 0) ::close(errors);
}

std::expected<Started, std::string> start_open(std::string_view address) {
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return not_started(address, errno);
    Started started{-1, std::string(address), pipe_ends[0]};
    ::fcntl(started.errors, F_SETFL, O_NONBLOCK);  // the read end only: the writers block as usual
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    // The browser it starts is the user's: it takes Ctrl+C, SIGTERM and SIGHUP as usual.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &stop_signals::set());
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char program[] = "xdg-open";
    char* argv[] = {program, started.address.data(), nullptr};
    int rc = posix_spawnp(&started.pid, program, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (rc != 0) return not_started(address, rc);
    return started;
}

std::expected<void, std::string> wait_open(const Started& started) {
    std::string output;
    bool more = started.errors >= 0;
    const int exited = watch_exit(started.pid);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(started.pid, &status, WNOHANG);
        if (done == started.pid) break;
        if (done < 0 && errno != EINTR) {
            const std::string cause = fmt::format("failed to wait for xdg-open: {}", std::strerror(errno));
            if (exited >= 0) ::close(exited);
            return failure(started.address, cause, cause);
        }
        // Its error output is read while it runs: a chatty browser in its foreground must not fill the pipe.
        pollfd watched[2] = {{exited, POLLIN, 0}, {more ? started.errors : -1, POLLIN, 0}};
        ::poll(watched, 2, exited >= 0 ? -1 : 50);
        if (more && watched[1].revents) more = read_available(started.errors, output);
    }
    if (exited >= 0) ::close(exited);
    if (more && read_available(started.errors, output)) drain_in_background(started.errors);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    return failure(started.address, describe_end(status, output), fmt::format("xdg-open failed for {}", started.address));
}

std::expected<void, std::string> open_with_system(std::string_view address) {
    auto started = start_open(address);
    if (!started) return std::unexpected(started.error());
    return wait_open(*started);
}

}  // namespace app_lib::open_facility
