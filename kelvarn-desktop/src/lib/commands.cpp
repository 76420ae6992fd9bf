// The command table. A new command is one entry: its name (kept with the others of its length), where
// it runs (Task for everything that waits for the network), and a body that takes its shared object
// and its arguments in the documented order.
#include <array>
#include <optional>
#include <tuple>
#include <type_traits>

#include <fmt/format.h>

#include "auth/commands.hpp"
#include "lib/build_settings.hpp"
#include "lib/dispatcher.hpp"
#include "oauth/oauth_login.hpp"
#include "tessik/backend.hpp"
#include "tessik/commands.hpp"
#include "updater/updater.hpp"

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

// Argument readers: each reads one key of the call and answers the value or the argument error.
auto text(std::string_view key) {
    return [key](const shell::Args& args) { return args.required_text(key); };
}
auto optional_text(std::string_view key) {
    return [key](const shell::Args& args) { return args.optional_text(key); };
}
auto provider(std::string_view key) {
    return [key](const shell::Args& args) -> std::expected<oauth::OAuthProvider, std::string> {
        auto value = args.required_value(key);
        if (!value) return std::unexpected(value.error());
        auto read = oauth::provider_from_json(*value);
        if (!read) return std::unexpected(args.error(key, read.error()));
        return *read;
    };
}

// Commands over the account store: the arguments are read in the order given, and the first that
// cannot be read answers the call before the command runs.
template <typename Command, typename... Readers>
shell::CommandResult store_command(const CommandCall& call, Command command, Readers... readers) {
    auto store = state_of<auth::UserStore>(call, "UserStore");
    if (!store) return std::unexpected(store.error());
    const shell::Args args = call.args();
    std::optional<std::string> error;
    [[maybe_unused]] auto take = [&]<typename Reader>(Reader reader) {
        using Value = typename std::invoke_result_t<Reader, const shell::Args&>::value_type;
        if (error) return Value{};
        auto value = reader(args);
        if (!value) {
            error = std::move(value.error());
            return Value{};
        }
        return std::move(*value);
    };
    std::tuple values{take(readers)...};  // braced: read left to right
    if (error) return std::unexpected(std::move(*error));
    return std::apply([&](auto&... value) { return reply(command(**store, value...)); }, values);
}

shell::CommandResult login(const CommandCall& call) {
    return store_command(call, auth::login, text("email"), text("password"));
}
shell::CommandResult signup(const CommandCall& call) {
    return store_command(call, auth::signup, text("email"), text("password"), text("name"), optional_text("company"));
}
shell::CommandResult logout(const CommandCall& call) { return store_command(call, auth::logout); }
shell::CommandResult oauth_login(const CommandCall& call) {
    auto with_builtin_server = [](auth::UserStore& store, oauth::OAuthProvider chosen) {
        return oauth::oauth_login(store, chosen, build::account_server_url());
    };
    return store_command(call, with_builtin_server, provider("provider"));
}
shell::CommandResult get_auth_state(const CommandCall& call) { return store_command(call, auth::get_auth_state); }
shell::CommandResult update_profile(const CommandCall& call) {
    return store_command(call, auth::update_profile, optional_text("name"), optional_text("company"));
}
shell::CommandResult check_for_update(const CommandCall&) {
    return reply(updater::check_for_update(build::manifest_url()));
}

constexpr std::array kCommands{
    // 5 bytes
    CommandEntry{"login", Runs::Task, login},
    // 6 bytes
    CommandEntry{"signup", Runs::Task, signup},
    CommandEntry{"logout", Runs::Inline, logout},
    // 10 bytes
    CommandEntry{"get_status", Runs::Inline, backend_command<tessik::get_status>},
    CommandEntry{"get_alerts", Runs::Inline, backend_command<tessik::get_alerts>},
    CommandEntry{"get_config", Runs::Inline, get_config},
    // 11 bytes
    CommandEntry{"get_metrics", Runs::Inline, backend_command<tessik::get_metrics>},
    CommandEntry{"oauth_login", Runs::Task, oauth_login},
    // 14 bytes
    CommandEntry{"get_auth_state", Runs::Inline, get_auth_state},
    CommandEntry{"update_profile", Runs::Inline, update_profile},
    // 16 bytes
    CommandEntry{"check_for_update", Runs::Task, check_for_update},
};

constexpr LengthRanges kRanges = length_ranges(kCommands);
static_assert(kRanges.grouped, "the commands of one name length must stand together, none longer than 32 bytes");
static_assert(kRanges.largest_group <= 3, "a lookup makes at most three comparisons");

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }
const CommandEntry* find_command(std::string_view name) { return find_in(kCommands, kRanges, name); }

}  // namespace app_lib
