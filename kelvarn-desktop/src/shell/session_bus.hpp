#pragma once
// The session bus of a start. GTK, WebKit and the tray share GIO's connection to it, and open it with
// no bound of their own (GTK while WebKit builds the web view, before the window shows). So the start
// opens that connection ahead of them, with a bound, and a bus that does not answer in time is given
// up: taken from the whole process and the processes it starts, so that they find none at once.
#include <chrono>
#include <expected>
#include <functional>

namespace app_lib::shell {

// A stop signal came while the start waited on the session bus: the start is to end.
struct Stopped {};

// For a connection and what a start asks the bus itself; a bus that answers at all answers in far less.
inline constexpr std::chrono::seconds kBusWait{3};

// Gives the session bus up for this process and the processes it starts from now on.
void forsake_session_bus();

// The status of a Kelvarn whose session bus went away while it ran: a failure of its session, as a
// display that goes away is.
inline constexpr int kBusGoneStatus = 1;

// Opens GIO's shared connection to the session bus, unless the bus is given up already, and keeps it
// for the process's life. One that is not open within kBusWait is given up with one warning; one that
// fails at once is left to fail as quickly for GTK. Should the bus go away later, that is logged and
// `on_gone` runs on the main loop (GIO would end the process with SIGTERM, as a normal stop).
std::expected<void, Stopped> share_session_bus(std::function<void()> on_gone);

}  // namespace app_lib::shell
