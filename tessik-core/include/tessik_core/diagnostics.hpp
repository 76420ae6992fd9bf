#pragma once
// Where the engines report what is worth a line in the log, and how a built-in table that must never
// fail ends the process. The engines are built before the desktop's log facility exists, so a warning
// with no sink installed is dropped; whatever must be kept is recorded by the module itself.
#include <functional>
#include <string_view>

namespace tessik_core {

using WarningSink = std::function<void(std::string_view target, std::string_view message)>;

// Installs (or, with an empty function, removes) the sink warnings go to.
void set_warning_sink(WarningSink sink);
// Sends a warning, under the target that names where it comes from, to the installed sink, if any.
void warn(std::string_view target, std::string_view message);

// Writes the message to standard error and aborts.
[[noreturn]] void fatal(std::string_view message);

}  // namespace tessik_core
