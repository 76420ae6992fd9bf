#include "common/stop_signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace app_lib::stop_signals {

const sigset_t& set() {
    static const sigset_t signals = [] {
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGINT);
        sigaddset(&s, SIGTERM);
        struct sigaction hangup {};
        if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN) sigaddset(&s, SIGHUP);
        return s;
    }();
    return signals;
}

void block() { pthread_sigmask(SIG_BLOCK, &set(), nullptr); }

namespace {
bool has_terminal() {
    const int terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    ::close(terminal);
    return true;
}

// Ends the way the child ended: with its status, or by its signal (leaving no core of its own: the
// child's tells what happened).
[[noreturn]] void end_as(int status) {
    if (!WIFSIGNALED(status)) std::_Exit(WEXITSTATUS(status));
    const int signal = WTERMSIG(status);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

// The parent's part, with the stop signals and SIGCHLD blocked.
[[noreturn]] void relay_to(pid_t child) {
    sigset_t waited = set();
    sigaddset(&waited, SIGCHLD);
    for (;;) {
        const int signal = sigwaitinfo(&waited, nullptr);
        if (signal < 0) continue;  // EINTR
        if (signal != SIGCHLD) {
            ::kill(child, signal);
            continue;
        }
        int status = 0;
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) end_as(status);
        if (ended < 0 && errno == ECHILD) std::_Exit(EXIT_FAILURE);
    }
}
}  // namespace

void leave_terminal_session() {
    if (sigismember(&set(), SIGHUP) || ::getsid(0) == ::getpid() || !has_terminal()) return;
    // SIGCHLD stays pending for the parent to take; an inherited SIG_IGN would leave no status.
    sigset_t child_ended, before;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &child_ended, &before);
    struct sigaction inherited {}, by_default {};
    by_default.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &by_default, &inherited);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    const int fork_error = errno;
    if (child > 0) relay_to(child);
    sigaction(SIGCHLD, &inherited, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (child < 0) {
        fmt::print(stderr, "kelvarn: cannot leave the terminal's session ({}); closing the terminal will end the "
                           "window's web view\n", std::strerror(fork_error));
        return;
    }
    ::setsid();
    // SIGTERM is blocked: it waits for the event loop, which ends Kelvarn as on any SIGTERM.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::raise(SIGTERM);
}

int open_descriptor() { return signalfd(-1, &set(), SFD_NONBLOCK | SFD_CLOEXEC); }

bool drain(int descriptor) {
    bool any = false;
    signalfd_siginfo info;
    while (read(descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
    return any;
}

}  // namespace app_lib::stop_signals
