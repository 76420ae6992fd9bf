/*
 * Adds a list of per-domain cookie rules to the shared browser window, whose cache size, pruning,
 * score and counters it takes unchanged.
 */
#pragma once
// Enforces cookie policies: third-party, tracking and insecure cookies.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_browser/browser_window.hpp"
#include "tessik_browser/types.hpp"

namespace tessik_browser::cookie_guard {
namespace kit = tessik_core::kit;

struct CookiePolicy {
    std::string domain;
    // Both flags start false, so a policy that sets just a domain asks for neither restriction.
    bool block_third_party = false;
    bool require_secure = false;
    std::uint64_t max_age_seconds = 0;
};

struct CookieWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t blocked = 0;
};

struct CookieGuard : browser_window::BrowserWindow<CookieGuard, CookieWindowSummary> {
    kit::Locked<std::vector<CookiePolicy>> policies;
};

}  // namespace tessik_browser::cookie_guard
