#include "lib/dispatcher.hpp"

#include <memory>

namespace app_lib {

const CommandEntry* find_command(std::string_view name) {
    // Byte-exact: the length is compared before the contents, so at most the few names of that
    // length are compared at all.
    for (const auto& entry : command_table())
        if (entry.name.size() == name.size() && entry.name == name) return &entry;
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
