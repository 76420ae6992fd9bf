#pragma once
// The command dispatcher: the page's named calls to their commands, inline on the main thread or as
// tasks on the async run time.
#include <algorithm>
#include <array>
#include <cstdint>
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

// Where the names of each length stand in a command table, worked out from the table at compile
// time, so a lookup is one index by length and then a few byte-exact comparisons.
inline constexpr std::size_t kLongestCommandName = 32;
struct LengthRanges {
    std::array<std::uint8_t, kLongestCommandName + 1> first{};
    std::array<std::uint8_t, kLongestCommandName + 1> count{};
    bool grouped = true;  // false when names of one length do not stand together, or one is too long
    std::size_t largest_group = 0;
};

template <std::size_t N>
consteval LengthRanges length_ranges(const std::array<CommandEntry, N>& table) {
    static_assert(N < 256);
    LengthRanges r;
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t length = table[i].name.size();
        if (length > kLongestCommandName) {
            r.grouped = false;
            continue;
        }
        if (r.count[length] == 0) r.first[length] = static_cast<std::uint8_t>(i);
        else if (r.first[length] + r.count[length] != i) r.grouped = false;  // apart from its length's others
        ++r.count[length];
        r.largest_group = std::max<std::size_t>(r.largest_group, r.count[length]);
    }
    return r;
}

// The entry of `table` named exactly `name`, or none.
const CommandEntry* find_in(std::span<const CommandEntry> table, const LengthRanges& ranges, std::string_view name);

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
