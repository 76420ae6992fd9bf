/*
 * Looks up a call's entry by the length of its name, then runs the body either before dispatch
 * returns or in a spawned task. An unknown name is not answered here and gives false.
 */
#include "lib/dispatcher.hpp"

#include <memory>

namespace app_lib {

const CommandEntry* find_in(std::span<const CommandEntry> table, const LengthRanges& ranges, std::string_view name) {
    // The range arrays have 33 slots, 0 to 32, so a longer name must stop before it is used as an
    // index. A length no command has gives an empty span.
    if (name.size() > kLongestCommandName) return nullptr;
    for (const auto& entry : table.subspan(ranges.first[name.size()], ranges.count[name.size()]))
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
    // The call moves into shared ownership so that its name and payload last as long as the task
    // that reads them. `app` is held by reference and must outlive the task.
    app.spawn([entry, &app, task = std::make_shared<shell::Invoke>(std::move(call))] {
        task->respond(entry->body(CommandCall{task->name, task->payload, app.state()}));
    });
    return true;
}

}  // namespace app_lib
