#pragma once
// One call of the page: a command name, its arguments and the channel its single reply goes back on.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "common/json.hpp"

namespace app_lib::shell {

using Bytes = std::vector<std::uint8_t>;
// The argument object, or a raw byte payload.
using Payload = std::variant<json::Json, Bytes>;
// The command's result record, or an error text that the page receives as the call's failure.
using CommandResult = std::expected<json::Json, std::string>;
// Takes exactly one reply; a back end may call it from any thread.
using Responder = std::move_only_function<void(CommandResult)>;

struct Invoke {
    std::string name;
    Payload payload;
    std::string window_label;
    bool from_own_page = true;  // sent by the application's own embedded page
    Responder respond;
};

}  // namespace app_lib::shell
