// The command table. A new command is one entry: its name (kept with the others of its length), where
// it runs (Task for everything that waits for the network), and a body that takes its shared object
// and its arguments in the documented order.
#include <array>

#include <fmt/format.h>

#include "lib/dispatcher.hpp"
#include "tessik/backend.hpp"
#include "tessik/commands.hpp"

namespace app_lib {

namespace {

template <typename T>
std::expected<std::shared_ptr<T>, std::string> state_of(const CommandCall& call, std::string_view type_name) {
    if (auto object = call.state.template get<T>()) return object;
    return std::unexpected(fmt::format("state not managed for command `{}`: {}", call.name, type_name));
}

// Commands over the engine backend that take no arguments.
template <auto Command>
shell::CommandResult backend_command(const CommandCall& call) {
    auto backend = state_of<const tessik::TessikBackend>(call, "TessikBackend");
    if (!backend) return std::unexpected(backend.error());
    return reply(Command(**backend));
}

shell::CommandResult get_config(const CommandCall&) { return tessik::get_config(); }

constexpr std::array kCommands{
    // 10 bytes
    CommandEntry{"get_status", Runs::Inline, backend_command<tessik::get_status>},
    CommandEntry{"get_alerts", Runs::Inline, backend_command<tessik::get_alerts>},
    CommandEntry{"get_config", Runs::Inline, get_config},
    // 11 bytes
    CommandEntry{"get_metrics", Runs::Inline, backend_command<tessik::get_metrics>},
};

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

}  // namespace app_lib
