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

struct ScanReport {
    std::uint64_t scanned = 0;
    std::uint64_t blocked = 0;
    std::uint64_t oversized = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_email::attachment_scanner
