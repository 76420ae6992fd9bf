#pragma once
// The system's open facility: hands an address to the user's default browser.
#include <string>

namespace app_lib::oauth {

// Runs `xdg-open <url>` directly (no shell, so the address cannot become a command), output discarded,
// and waits for it. True when it started and exited with status 0.
bool open_in_browser(const std::string& url);

}  // namespace app_lib::oauth
