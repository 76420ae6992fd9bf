#pragma once
// Screens attachments by file extension and size.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <tessik_core/kit/tables.hpp>

#include "tessik_email/message_report.hpp"
#include "tessik_email/types.hpp"

namespace tessik_email::attachment_scanner {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct AttachmentScanner : message_report::MessageReport<AttachmentScanner, bool, ScanReport> {
    static constexpr auto components = kit::components({{"att_scan_cache", 4_MiB}, {"att_scan_audit", 512_KiB}});

    AttachmentScanner() { kit::load(dangerous_extensions, kDangerousExtensions); }

    kit::Locked<kit::Set<std::string>> dangerous_extensions;
    kit::Locked<kit::Set<std::string>> known_bad_hashes;
    std::uint64_t max_attachment_bytes = kMaxAttachmentBytes;
    kit::Counters<3> counters{};
};

}  // namespace tessik_email::attachment_scanner
