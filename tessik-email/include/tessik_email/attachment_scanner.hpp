#pragma once
// Screens attachments by file extension and size.
#include <array>
#include <cstdint>
#include <string_view>

#include "tessik_email/types.hpp"

namespace tessik_email::attachment_scanner {

// Lower case, without the leading dot.
inline constexpr std::array<std::string_view, 20> kDangerousExtensions{
    "exe", "bat", "cmd", "com", "scr", "pif", "vbs", "vbe", "js",  "jse",
    "wsf", "wsh", "ps1", "msi", "dll", "hta", "cpl", "reg", "inf", "lnk",
};

inline constexpr std::uint64_t kMaxAttachmentBytes = 26'214'400;  // 25 MiB

}  // namespace tessik_email::attachment_scanner
