#include "common/open_facility.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "common/stop_signals.hpp"

extern char** environ;

namespace app_lib::open_facility {

std::expected<Started, std::string> start_open(std::string_view address) {
    Started started{-1, std::string(address)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The browser it starts is the user's: it takes Ctrl+C and SIGTERM as usual.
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
    if (rc != 0) return std::unexpected(fmt::format("failed to start xdg-open: {}", std::strerror(rc)));
    return started;
}

std::expected<void, std::string> wait_open(const Started& started) {
    int status = 0;
    while (waitpid(started.pid, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(fmt::format("failed to wait for xdg-open: {}", std::strerror(errno)));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::unexpected(fmt::format("xdg-open failed for {}", started.address));
    return {};
}

std::expected<void, std::string> open_with_system(std::string_view address) {
    auto started = start_open(address);
    if (!started) return std::unexpected(started.error());
    return wait_open(*started);
}

}  // namespace app_lib::open_facility
