#pragma once
// The application id on the session bus, as GApplication negotiates it: the process that has it is
// found there by a later start, and asked to bring its window to the front.
#include <functional>
#include <string>

namespace app_lib::shell {

// Takes `id` on the session bus for this process (GApplication's primary instance), for as long as it
// runs; every Activate sent to it there runs `on_activate` on the main loop. Another process that has
// the id, or a bus that refuses it, is said in a warning; without a session bus nothing is taken.
void claim_app_id(const std::string& id, std::function<void()> on_activate);

// Asks the process that has `id` on the session bus to bring its window to the front (Activate of
// the interface GApplication serves), without taking the id. True once that process has answered;
// false when no session bus is reached or nobody there has the id.
bool activate_running(const std::string& id);

}  // namespace app_lib::shell
