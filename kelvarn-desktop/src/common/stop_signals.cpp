#include "common/stop_signals.hpp"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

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

int open_descriptor() { return signalfd(-1, &set(), SFD_NONBLOCK | SFD_CLOEXEC); }

bool drain(int descriptor) {
    bool any = false;
    signalfd_siginfo info;
    while (read(descriptor, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) any = true;
    return any;
}

}  // namespace app_lib::stop_signals
