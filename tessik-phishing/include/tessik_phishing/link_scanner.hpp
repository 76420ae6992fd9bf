#pragma once
// Recognises suspicious link shapes with six regular expressions compiled at construction.
#include <array>
#include <cstdint>
#include <string_view>

#include "tessik_phishing/types.hpp"

namespace tessik_phishing::link_scanner {

inline constexpr std::array<std::string_view, 6> kLinkExpressions{
    R"(https?://\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})",                           // IPv4 literal host
    R"((?i)^data:\s*text/html)",                                                // HTML data URI
    R"(xn--[a-z0-9]+)",                                                         // punycode label
    R"(\.\w{2,4}\.\w{2,4}$)",                                                   // double extension
    R"(://[^:]+:[^@]+@)",                                                       // credentials before the host
    R"((?i)(?:redirect|url|next|return|goto|dest|target|rurl|link)=https?)",    // open redirect
};

// A cached verdict on one link.
struct LinkVerdict {
    std::uint8_t flags = 0;  // one bit per expression that matched
    double risk = 0.0;
    std::int64_t checked_at = 0;
};

}  // namespace tessik_phishing::link_scanner
