#pragma once
// The system's open facility: hands an address to the user's default browser.
#include <string>

namespace app_lib::oauth {

// Through the system's open facility; true when xdg-open started and exited with status 0.
bool open_in_browser(const std::string& url);

}  // namespace app_lib::oauth
