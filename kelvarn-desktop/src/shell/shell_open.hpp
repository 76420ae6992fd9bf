#pragma once
// The shell-open facility: hands a web, mail or telephone address to the desktop's opener.
#include <string_view>

#include "shell/app.hpp"

namespace app_lib::shell {

// Only addresses that match ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+ (Unicode \w) are opened.
bool is_openable_address(std::string_view address);
// Runs `xdg-open address` with its output discarded and waits for it; its failure to start or a
// failure status is an error, logged with xdg-open's exit status and error output.
Status open_with_system(std::string_view address);

// The facility "shell" with its command "open" ({"path": address}) and the page script that hands
// clicks on target="_blank" links with such addresses to it.
Plugin shell_open_plugin();

}  // namespace app_lib::shell
