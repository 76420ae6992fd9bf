#include "common/stop_signals.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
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
std::atomic<bool> early_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
void keep_stop(int) { early_stop.store(true); }
}  // namespace

void keep_early() {
    struct sigaction keep {};
    keep.sa_handler = keep_stop;
    keep.sa_flags = SA_RESTART;
    for (int stop : {SIGINT, SIGTERM, SIGHUP})
        if (sigismember(&set(), stop)) sigaction(stop, &keep, nullptr);
}

bool kept_early() { return early_stop.load(); }
void keep() { early_stop.store(true); }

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

// The relay's child for its handler: 0 until fork has returned, -1 once the child has ended.
std::atomic<pid_t> relayed_child{0};
// Stop signals taken before the child was known, a bit for each, passed on once it is.
std::atomic<std::uint64_t> held_signals{0};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free);

// Async-signal-safe.
void pass_held_signals(pid_t to) {
    if (to <= 0) return;
    for (std::uint64_t held = held_signals.exchange(0); held != 0; held &= held - 1)
        ::kill(to, std::countr_zero(held));
}

// Runs in whichever of the parent's threads takes the signal: a library may have started one before
// main, with nothing blocked, and it lives on in the parent.
void relay_signal(int signal) {
    const int saved_errno = errno;
    held_signals.fetch_or(std::uint64_t{1} << signal);
    pass_held_signals(relayed_child.load());
    errno = saved_errno;
}

// The parent's part. It waits without reaping until the child has ended, so that no signal is passed
// on to another process that took the child's pid.
[[noreturn]] void relay_to(pid_t child) {
    relayed_child.store(child);
    pass_held_signals(child);
    pthread_sigmask(SIG_UNBLOCK, &set(), nullptr);
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR) std::_Exit(EXIT_FAILURE);
    relayed_child.store(-1);
    int status = 0;
    while (::waitpid(child, &status, 0) != child)
        if (errno != EINTR) std::_Exit(EXIT_FAILURE);
    end_as(status);
}
}  // namespace

void leave_terminal_session() {
    if (sigismember(&set(), SIGHUP) || ::getsid(0) == ::getpid() || !has_terminal()) return;
    // The relay's handler is in place before fork, so that a stop signal that comes meanwhile is held
    // for the child; an inherited SIG_IGN for SIGCHLD would leave the parent no status to wait for.
    // The child puts back what it inherited before anything can take a signal there.
    struct sigaction relay {}, by_default {};
    relay.sa_handler = relay_signal;
    relay.sa_flags = SA_RESTART;
    by_default.sa_handler = SIG_DFL;
    struct Disposition {
        int signal;
        struct sigaction inherited;
    };
    std::array<Disposition, 3> dispositions{{{SIGINT, {}}, {SIGTERM, {}}, {SIGCHLD, {}}}};
    for (auto& [signal, inherited] : dispositions) sigaction(signal, signal == SIGCHLD ? &by_default : &relay, &inherited);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    const int fork_error = errno;
    if (child > 0) relay_to(child);
    for (const auto& [signal, inherited] : dispositions) sigaction(signal, &inherited, nullptr);
    if (child < 0) {
        pass_held_signals(parent);  // to this process, where they wait for the event loop as any other
        std::fputs(fmt::format("kelvarn: cannot leave the terminal's session ({}); closing the terminal will end the "
                               "window's web view\n",
                               std::strerror(fork_error))
                       .c_str(),
                   stderr);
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
