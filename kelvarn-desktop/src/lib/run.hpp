#pragma once
// Start-up: the shared objects, the configured application and the generated context, in that order.
#include <cstdio>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "shell/app.hpp"
#include "shell/backend.hpp"

namespace app_lib {

// Everything before a back end takes over: constructs the backend (and the account store), configures
// the application and builds the context on its own thread. Fatal failures end the process. The log
// shows its lines on `log_console` too; what start-up finds wrong reaches the log once it runs.
std::shared_ptr<shell::App> start_up(std::FILE* log_console = stdout);

using ContextBuilder = std::function<std::expected<shell::AppContext, std::string>()>;
// Runs `build` on a thread of its own with an 8 MiB stack and waits for it. A thread that cannot be
// started, or a builder that fails (by its result or by an exception), ends the process with the fatal
// message and status 101.
shell::AppContext context_on_large_stack(const ContextBuilder& build);

// Ends the process with `message` on standard error and `status` (101 unless given).
[[noreturn]] void fatal(std::string_view message, int status = 101);

// Ends the process with the back end's status, or with its fatal message.
[[noreturn]] void finish(const shell::RunResult& result);

// The status of a start that finds Kelvarn running for this user where it cannot bring its window to
// the front: on another session bus, on a bus that does not answer, or not answering itself.
inline constexpr int kAlreadyRunningStatus = 3;

// Start-up, then the desktop window's event loop; does not return. Only the process with the data
// lock (auth::DataLock) starts: a later start asks it to bring its window to the front and ends with
// status 0, or says that Kelvarn is already running and ends with kAlreadyRunningStatus. A stop signal
// while either waits on the session bus ends it with status 0, as it ends the window.
[[noreturn]] void run();

}  // namespace app_lib
