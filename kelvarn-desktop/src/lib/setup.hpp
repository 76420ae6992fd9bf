#pragma once
// The setup step (the tray menu and the icon that carries it) and the handler of its two items.
#include <string_view>

#include "shell/app.hpp"

namespace app_lib {

inline constexpr std::string_view kMenuIconTooltip = "Kelvarn \u2014 Active";

shell::Status setup(shell::App& app);
// Ids are compared exactly: "show" brings the main window forward, "quit" ends with status 0.
void on_menu_event(shell::App& app, std::string_view id);

}  // namespace app_lib
