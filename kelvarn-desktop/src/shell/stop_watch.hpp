#pragma once
// The stop signals (stop_signals::set) end a start at any moment, whatever it waits on: until the
// window's main loop takes them, a thread of its own does. It keeps each one, so that a wait with a
// bound (bus_wait.hpp) ends the start as a stop ends the window, and if the start has neither ended
// nor reached its main loop after a short grace (stuck in the X server, say, or in the web view), it
// ends the process itself, with status 0 as the window's end. Nothing is left half-written by that:
// saves replace their files whole, the kernel lets go of the data lock with the process, and the tray
// folder is removed first.
#include <chrono>
#include <functional>

namespace app_lib::shell {

inline constexpr std::chrono::milliseconds kStopGrace{1000};

// Starts the watching thread. Call once, after stop_signals::leave_terminal_session, before the start
// waits on anything.
void watch_stop_signals();

// From the main loop's first turn (the default main context), the loop takes the stop signals and
// runs `stop` for each, as it does at once for one that came before; the watching thread ends. Call
// before the loop runs.
void hand_stop_signals_to_loop(std::function<void()> stop);

}  // namespace app_lib::shell
