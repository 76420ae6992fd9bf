#pragma once
// SIGINT, SIGTERM and SIGHUP end Kelvarn through its event loop. main blocks them before any thread or
// helper process starts: a terminal's Ctrl+C, and the hang-up of a closed terminal, reach the whole
// process group, and the web view's helper processes, which inherit the blocked mask, must not die
// under the window while it closes. Programs Kelvarn starts for the user get them back.
#include <signal.h>

namespace app_lib::stop_signals {

// SIGINT, SIGTERM and SIGHUP; SIGHUP only when the process did not start with it ignored (nohup), so
// that a Kelvarn started to outlive its terminal does.
const sigset_t& set();

// Blocks them in the calling thread, and so in the threads and processes it starts later.
void block();

// A non-blocking descriptor that becomes readable when one of them arrives, or -1 with errno set.
int open_descriptor();

// Takes every pending stop signal from the descriptor; true if there was one.
bool drain(int descriptor);

}  // namespace app_lib::stop_signals
