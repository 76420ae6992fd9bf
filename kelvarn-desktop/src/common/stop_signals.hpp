#pragma once
// SIGINT, SIGTERM and SIGHUP end Kelvarn through its event loop (before it runs, shell/stop_watch.hpp
// takes them). main blocks them before any thread or
// helper process starts: a terminal's Ctrl+C, and the hang-up of a closed terminal, reach the whole
// process group, and the web view's helper processes, which inherit the blocked mask, must not die
// under the window while it closes. Programs Kelvarn starts for the user get them back.
#include <signal.h>

#include <chrono>

namespace app_lib::stop_signals {

// SIGINT, SIGTERM and SIGHUP; SIGHUP only when the process did not start with it ignored (nohup), so
// that a Kelvarn started to outlive its terminal does.
const sigset_t& set();

// Blocks them in the calling thread, and so in the threads and processes it starts later.
void block();

// A library may start a thread before main, with nothing blocked: until the event loop watches for
// the stop signals, one that such a thread takes is kept, not acted on by default (ending Kelvarn
// with 128+n, its window's web view left behind). Call first thing, before block().
void keep_early();
// Whether one was kept; the start ends for it, before its event loop or as that loop begins.
bool kept_early();
// Keeps one that was taken from the descriptor before the event loop runs, as that handler does.
void keep();
// How often a wait looks for one kept, which nothing else tells it of.
inline constexpr std::chrono::milliseconds kKeptCheck{100};

// Started with SIGHUP ignored, Kelvarn is to outlive its terminal, and so are its web view's helper
// processes, though they set SIGHUP back to its default: a closing terminal's hang-up reaches the
// foreground process group, and the shell passes it on to each of its jobs. So when Kelvarn has a
// terminal and does not lead a session already, it forks: the child returns and goes on as Kelvarn
// in a session of its own, out of the terminal's reach; the parent stays where it was started, as
// the process its starter knows (the shell's job, $!), passes SIGINT and SIGTERM on to the child, so
// that Ctrl+C on the terminal still ends Kelvarn, and ends as the child ends. It passes on every one,
// from before fork returns, whichever of its threads takes it (a library may start one before main).
// Should the parent be killed, the child gets SIGTERM. Call after block(), before any thread starts.
void leave_terminal_session();

// A non-blocking descriptor that becomes readable when one of them arrives, or -1 with errno set.
int open_descriptor();

// Takes every pending stop signal from the descriptor; true if there was one.
bool drain(int descriptor);

}  // namespace app_lib::stop_signals
