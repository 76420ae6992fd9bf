#pragma once
// The system's open facility: hands an address to the user's default handler (`xdg-open`).
#include <expected>
#include <string>
#include <string_view>

namespace app_lib::open_facility {

// Runs `xdg-open <address>` directly (no shell, so the address cannot become a command), with its
// input and output on /dev/null, and waits for it. The error names why it did not succeed:
// "failed to start xdg-open: ...", "failed to wait for xdg-open: ..." or "xdg-open failed for <address>".
std::expected<void, std::string> open_with_system(std::string_view address);

}  // namespace app_lib::open_facility
