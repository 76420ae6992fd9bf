/*
 * Starts a script as a child process, reads the address it announces on its standard output, and
 * stops it when the owning object goes. The base constructor does the spawning and parsing; the
 * other two classes supply the command line, and the redirect also makes a temporary folder for
 * its certificate.
 */
#include "support/dev_server.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace kelvarn_test {

ScriptServer::ScriptServer(std::vector<std::string> arguments) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or fgets would wait forever on a child that exits
    // without printing.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + arguments.at(1));
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    bool got = stream && fgets(line, sizeof line, stream);
    if (stream) fclose(stream);
    std::string text = got ? line : "";
    const std::string prefix = "listening on ";
    if (!text.starts_with(prefix)) throw std::runtime_error(arguments.at(1) + " did not start: " + text);
    origin_ = text.substr(prefix.size());
    while (!origin_.empty() && (origin_.back() == '\n' || origin_.back() == '\r')) origin_.pop_back();
}

ScriptServer::~ScriptServer() {
    // A pid of -1 would make kill signal every process it may reach.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

DevAccountServer::DevAccountServer() : ScriptServer({"python3", KELVARN_DEV_ACCOUNT_SERVER, "--port", "0"}) {}

TlsRedirect::Folder::Folder() {
    // mkdtemp replaces the X's in place, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvarn-tls-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the certificate");
    path = pattern;
}

TlsRedirect::Folder::~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

// folder_ is declared before server_, so certificate() already has its path here.
TlsRedirect::TlsRedirect(const std::string& location)
    : server_({"python3", KELVARN_TESTS_DIR "/tls_redirect.py", certificate(), location}) {}

}  // namespace kelvarn_test
