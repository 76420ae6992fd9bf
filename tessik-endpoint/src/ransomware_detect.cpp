#include "tessik_endpoint/ransomware_detect.hpp"

#include <string_view>

#include <tessik_core/kit/tables.hpp>
#include <tessik_core/text.hpp>

namespace tessik_endpoint::ransomware_detect {

// Extensions and tool names match whatever their case on disk or in a command line; the notes are
// matched as written.
TESSIK_START_UP RansomwareDetector::RansomwareDetector() {
    const auto lower = [](std::string_view row) { return tessik_core::text::ascii_lower(row); };
    kit::load(extensions, kExtensions, lower);
    kit::load(tools, kTools, lower);
    kit::load(ransom_notes, kRansomNotes);
}

}  // namespace tessik_endpoint::ransomware_detect
