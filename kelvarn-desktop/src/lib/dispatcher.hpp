#pragma once
// The command dispatcher: the page's named calls to their commands, inline on the main thread or as
// tasks on the async run time.
#include <span>
#include <string_view>

#include "shell/app.hpp"
#include "shell/args.hpp"
#include "shell/invoke.hpp"
#include "shell/state.hpp"

namespace app_lib {

enum class Runs { Inline, Task };

// What a command body gets: its name, the call's payload and the shared state to take its object from.
struct CommandCall {
    std::string_view name;
    const shell::Payload& payload;
    const shell::StateRegistry& state;
    shell::Args args() const { return shell::Args(name, payload); }
};

// Extracts the arguments (the first that cannot be extracted answers the call with its error and the
// command does not run), runs the command and answers with its record.
using CommandBody = shell::CommandResult (*)(const CommandCall&);

struct CommandEntry {
    std::string_view name;
    Runs runs;
    CommandBody body;
};

// Every command of the page, grouped by name length (the order in which names are tried).
std::span<const CommandEntry> command_table();
const CommandEntry* find_command(std::string_view name);

// The framework's command handler: true when it took the call (a name of the table), false otherwise.
bool dispatch(shell::Invoke& call, shell::App& app);

// A reply record as the page receives it.
template <typename Record>
shell::CommandResult reply(const Record& record) {
    json::Json j = record;
    return j;
}

}  // namespace app_lib
