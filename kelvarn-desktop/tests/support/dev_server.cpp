#include "support/dev_server.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

extern char** environ;

namespace kelvarn_test {

DevAccountServer::DevAccountServer() {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string python = "python3", script = KELVARN_DEV_ACCOUNT_SERVER, flag = "--port", port = "0";
    char* argv[] = {python.data(), script.data(), flag.data(), port.data(), nullptr};
    int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start the dev account server");
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    bool got = stream && fgets(line, sizeof line, stream);
    if (stream) fclose(stream);
    std::string text = got ? line : "";
    const std::string prefix = "listening on ";
    if (!text.starts_with(prefix)) throw std::runtime_error("dev account server did not start: " + text);
    origin_ = text.substr(prefix.size());
    while (!origin_.empty() && (origin_.back() == '\n' || origin_.back() == '\r')) origin_.pop_back();
}

DevAccountServer::~DevAccountServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace kelvarn_test
