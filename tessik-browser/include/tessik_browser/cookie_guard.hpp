#pragma once
// Enforces cookie policies: third-party, tracking and insecure cookies.
#include <cstdint>
#include <string>

#include "tessik_browser/types.hpp"

namespace tessik_browser::cookie_guard {

struct CookiePolicy {
    std::string domain;
    bool block_third_party = false;
    bool require_secure = false;
    std::uint64_t max_age_seconds = 0;
};

struct CookieWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t blocked = 0;
};

}  // namespace tessik_browser::cookie_guard
