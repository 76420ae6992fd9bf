#pragma once
// Reviews installed browser extensions and the permissions they hold.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_browser/browser_window.hpp"
#include "tessik_browser/types.hpp"

namespace tessik_browser::extension_scanner {
namespace kit = tessik_core::kit;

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

// Keeps what it saw of an extension for a week rather than a day.
struct ExtensionScanner : browser_window::BrowserWindow<ExtensionScanner, ExtWindowSummary> {
    static constexpr kit::WindowParams params{
        .cache_capacity = 10'000, .prune_limit = 50'000, .max_age = std::chrono::seconds(604'800)};

    kit::Locked<std::vector<ExtensionScan>> scans;
};

}  // namespace tessik_browser::extension_scanner
