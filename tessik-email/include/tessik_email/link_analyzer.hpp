#pragma once
// Flags links in messages that hide their destination.
#include <array>
#include <string_view>

#include "tessik_email/types.hpp"

namespace tessik_email::link_analyzer {

// Two URL shorteners, then HTML data URIs, script URIs and credentials before the host.
inline constexpr std::array<std::string_view, 5> kLinkMarkers{
    "bit.ly", "tinyurl.com", "data:text/html", "javascript:", "@",
};

}  // namespace tessik_email::link_analyzer
