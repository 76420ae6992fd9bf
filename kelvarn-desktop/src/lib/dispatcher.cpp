#include "lib/dispatcher.hpp"

#include <memory>

namespace app_lib {

const CommandEntry* find_command(std::string_view name) {
    // A switch on the length picks the table's names of that length (kept together in the table, in
    // the order they are tried); then at most three byte-exact comparisons.
    std::size_t first = 0;
    std::size_t count = 0;
    switch (name.size()) {
        case 5: first = 0, count = 1; break;   // login
        case 6: first = 1, count = 2; break;   // signup, logout
        case 10: first = 3, count = 3; break;  // get_status, get_alerts, get_config
        case 11: first = 6, count = 2; break;  // get_metrics, oauth_login
        case 14: first = 8, count = 2; break;  // get_auth_state, update_profile
        case 16: first = 10, count = 1; break; // check_for_update
        default: return nullptr;
    }
    for (const auto& entry : command_table().subspan(first, count))
        if (entry.name == name) return &entry;
    return nullptr;
}

bool dispatch(shell::Invoke& call, shell::App& app) {
    const CommandEntry* entry = find_command(call.name);
    if (!entry) return false;
    if (entry->runs == Runs::Inline) {
        call.respond(entry->body(CommandCall{call.name, call.payload, app.state()}));
        return true;
    }
    app.spawn([entry, &app, task = std::make_shared<shell::Invoke>(std::move(call))] {
        task->respond(entry->body(CommandCall{task->name, task->payload, app.state()}));
    });
    return true;
}

}  // namespace app_lib
