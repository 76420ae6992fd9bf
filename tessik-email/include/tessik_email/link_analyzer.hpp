#pragma once
// Flags links in messages that hide their destination.
#include <array>
#include <cstdint>
#include <string_view>

#include "tessik_email/types.hpp"

namespace tessik_email::link_analyzer {

// Two URL shorteners, then HTML data URIs, script URIs and credentials before the host.
inline constexpr std::array<std::string_view, 5> kLinkMarkers{
    "bit.ly", "tinyurl.com", "data:text/html", "javascript:", "@",
};

struct LinkReport {
    std::uint64_t links = 0;
    std::uint64_t suspicious = 0;
    double suspicious_rate = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_email::link_analyzer
