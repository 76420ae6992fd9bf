#pragma once
// Reviews installed browser extensions and the permissions they hold.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_browser/types.hpp"

namespace tessik_browser::extension_scanner {

struct ExtensionScan {
    std::string extension_id;
    std::string name;
    std::vector<std::string> permissions;
    std::int64_t scanned_at = 0;
    double risk = 0.0;
};

struct ExtWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t risky = 0;
};

}  // namespace tessik_browser::extension_scanner
