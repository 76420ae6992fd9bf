// The process that stays on the terminal when Kelvarn, started with SIGHUP ignored, leaves the
// terminal's session: whichever of its threads takes SIGINT or SIGTERM, and whether the signal comes
// before fork has returned or after, it reaches the child, and the process ends as the child ends.
// Each case runs in a process of its own, a job of a session on a pseudo-terminal of its own, with a
// thread started before the stop signals were blocked and nothing blocked in it, as a library's
// constructor starts one; that thread takes the signal, or, having blocked them all, leaves it to
// the main thread.
#include <gtest/gtest.h>

#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/stop_signals.hpp"

namespace {

enum class When { kBeforeForkReturns, kAfterFork, kAfterForkToTheMainThread };

struct Case {
    const char* what;
    bool started_with_sigint_ignored;  // as a script starts its background jobs
    When when;
    int signal;
    bool child_ends_by_it;  // rather than exiting with its number
    const char* expected;
};

// To the thread: a signal number for it to take, or 0 to block them all; back from it: done.
int cue[2], taken[2];
int signal_to_take;

void* take_on_cue(void*) {
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    for (int signal; ::read(cue[0], &signal, sizeof signal) == sizeof signal;) {
        if (signal != 0) {
            pthread_kill(pthread_self(), signal);
        } else {
            sigfillset(&mask);
            pthread_sigmask(SIG_SETMASK, &mask, nullptr);
        }
        if (::write(taken[1], &signal, sizeof signal) != sizeof signal) break;
    }
    return nullptr;
}

bool cue_and_wait(int signal) {
    return ::write(cue[1], &signal, sizeof signal) == sizeof signal && ::read(taken[0], &signal, sizeof signal) == sizeof signal;
}

// Inside fork, before it returns to either process.
void take_before_fork_returns() { cue_and_wait(signal_to_take); }

const char* disposition(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL ? "default" : now.sa_handler == SIG_IGN ? "ignored" : "caught";
}

// As main does; only the child returns from leave_terminal_session, and it says what it was passed.
[[noreturn]] void kelvarn_stand_in(const Case& c, int out) {
    if (::pipe(cue) != 0 || ::pipe(taken) != 0) std::_Exit(100);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, take_on_cue, nullptr) != 0) std::_Exit(100);
    app_lib::stop_signals::block();
    signal_to_take = c.signal;
    if (c.when == When::kBeforeForkReturns) pthread_atfork(take_before_fork_returns, nullptr, nullptr);
    app_lib::stop_signals::leave_terminal_session();
    if (::getsid(0) != ::getpid()) {
        dprintf(out, "did not leave the terminal's session\n");
        std::_Exit(100);
    }
    ::close(cue[0]);  // the thread is the parent's: without it, the child waits for nothing
    ::close(taken[1]);
    dprintf(out, "child: SIGINT %s, SIGTERM %s\n", disposition(SIGINT), disposition(SIGTERM));
    if (c.when == When::kAfterFork && !cue_and_wait(c.signal)) std::_Exit(100);
    if (c.when == When::kAfterForkToTheMainThread && (!cue_and_wait(0) || ::kill(::getppid(), c.signal) != 0)) std::_Exit(100);
    const timespec limit{60, 0};
    const int got = sigtimedwait(&app_lib::stop_signals::set(), nullptr, &limit);
    if (got < 0) {
        dprintf(out, "child: nothing passed on\n");
        std::_Exit(100);
    }
    dprintf(out, "child: passed on SIG%s\n", sigabbrev_np(got));
    if (c.child_ends_by_it) {
        sigset_t none;
        sigemptyset(&none);
        ::signal(got, SIG_DFL);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        ::raise(got);
    }
    std::_Exit(got);
}

// The case's output and how the stand-in ended, as its shell saw it.
std::string run(const Case& c) {
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    int terminal = -1;
    const pid_t session = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (session < 0) return std::string("forkpty failed: ") + std::strerror(errno);
    if (session == 0) {
        ::close(out[0]);
        ::signal(SIGHUP, SIG_IGN);
        if (c.started_with_sigint_ignored) ::signal(SIGINT, SIG_IGN);
        const pid_t job = ::fork();
        if (job == 0) kelvarn_stand_in(c, out[1]);
        int status = 0;
        if (job < 0 || ::waitpid(job, &status, 0) != job) std::_Exit(100);
        if (WIFEXITED(status)) dprintf(out[1], "relay: exit %d\n", WEXITSTATUS(status));
        else dprintf(out[1], "relay: killed by SIG%s\n", sigabbrev_np(WTERMSIG(status)));
        std::_Exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;)
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR) break;
    ::close(out[0]);
    int status = 0;
    ::waitpid(session, &status, 0);
    ::close(terminal);
    return text;
}

constexpr Case kCases[] = {
    {"SIGTERM before fork returns", false, When::kBeforeForkReturns, SIGTERM, false,
     "child: SIGINT default, SIGTERM default\nchild: passed on SIGTERM\nrelay: exit 15\n"},
    {"SIGINT after fork", false, When::kAfterFork, SIGINT, false,
     "child: SIGINT default, SIGTERM default\nchild: passed on SIGINT\nrelay: exit 2\n"},
    {"SIGTERM, started with SIGINT ignored", true, When::kAfterFork, SIGTERM, false,
     "child: SIGINT ignored, SIGTERM default\nchild: passed on SIGTERM\nrelay: exit 15\n"},
    {"SIGINT, the child ends by it", false, When::kAfterFork, SIGINT, true,
     "child: SIGINT default, SIGTERM default\nchild: passed on SIGINT\nrelay: killed by SIGINT\n"},
    {"SIGTERM to the process, only its main thread to take it", false, When::kAfterForkToTheMainThread, SIGTERM, false,
     "child: SIGINT default, SIGTERM default\nchild: passed on SIGTERM\nrelay: exit 15\n"},
};

TEST(StopSignalsRelay, PassesOnWhatAThreadWithNothingBlockedTakes) {
    for (const Case& c : kCases) EXPECT_EQ(run(c), c.expected) << c.what;
}

}  // namespace
