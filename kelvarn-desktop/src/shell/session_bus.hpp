#pragma once
// The session bus of a start. GTK, WebKit and the tray share GIO's connection to it, and open it with
// no bound of their own (GTK while WebKit builds the web view, before the window shows). So the start
// opens that connection ahead of them, with a bound, and a bus that does not answer in time is given
// up: taken from the whole process and the processes it starts, so that they find none at once.
#include <chrono>
#include <expected>

namespace app_lib::shell {

// A stop signal came while the start waited on the session bus: the start is to end.
struct Stopped {};

// For a connection and what a start asks the bus itself; a bus that answers at all answers in far less.
inline constexpr std::chrono::seconds kBusWait{3};

// Gives the session bus up for this process and the processes it starts from now on.
void forsake_session_bus();

// Opens GIO's shared connection to the session bus, unless the bus is given up already, and keeps it
// for the process's life. One that is not open within kBusWait is given up with one warning; one that
// fails at once is left to fail as quickly for GTK.
std::expected<void, Stopped> share_session_bus();

}  // namespace app_lib::shell
