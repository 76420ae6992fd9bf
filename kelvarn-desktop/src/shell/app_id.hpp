#pragma once
// The application id on the session bus: the process that has it is found there by a later start,
// and asked to bring its window to the front. It answers Activate of org.freedesktop.Application at
// the path GApplication serves it under, so that whatever speaks to a GApplication reaches it too.
// A bus may take a connection and then never answer (a stopped daemon, a hung session), so every
// wait on it here has a bound, and a stop signal (stop_signals::set) ends the wait at once.
#include <sys/types.h>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "shell/session_bus.hpp"

namespace app_lib::shell {

// Takes `id` on the session bus for this process, for as long as it runs; every Activate sent to it
// there runs `on_activate` on the main loop (the default main context). Another process that has the
// id, or a bus that refuses it, cannot be reached or does not answer within a few seconds, is said in
// one warning, and the process goes on without the id.
std::expected<void, Stopped> claim_app_id(const std::string& id, std::function<void()> on_activate);

// How long a start waits for the process that has the id to answer Activate: long enough for a Kelvarn
// that is still building its window to reach its main loop.
inline constexpr std::chrono::seconds kActivateWait{20};

// Asks the process that has `id` on the session bus to bring its window to the front, provided that it
// is process `holder` (another process may have the id: only the one holding the data counts), without
// taking the id. True once it has answered; false without a holder, when the bus is not reached within
// a few seconds, when nobody or another process there has the id, or when no answer comes within
// kActivateWait. `while_waiting` runs once, soon, when the answer is slow to come.
std::expected<bool, Stopped> activate_running(const std::string& id, std::optional<pid_t> holder,
                                              const std::function<void()>& while_waiting);

}  // namespace app_lib::shell
