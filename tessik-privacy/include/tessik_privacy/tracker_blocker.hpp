#pragma once
// Blocks requests to known third-party trackers.
#include <array>
#include <string_view>

#include "tessik_privacy/types.hpp"

namespace tessik_privacy::tracker_blocker {

struct TrackerRow {
    std::string_view host;
    std::string_view category;
};

// Registrable domains of the services, except the social widget host, a subdomain of its network's.
inline constexpr std::array<TrackerRow, 16> tracker_hosts{{
    {"google-analytics.com", "analytics"},
    {"mixpanel.com", "analytics"},
    {"facebook.net", "social"},
    {"connect.facebook.net", "social"},
    {"doubleclick.net", "advertising"},
    {"googlesyndication.com", "advertising"},
    {"hotjar.com", "session_replay"},
    {"fullstory.com", "session_replay"},
    {"mouseflow.com", "session_replay"},
    {"clarity.ms", "session_replay"},
    {"adnxs.com", "advertising"},
    {"criteo.com", "advertising"},
    {"taboola.com", "advertising"},
    {"outbrain.com", "advertising"},
    {"amazon-adsystem.com", "advertising"},
    {"amplitude.com", "analytics"},
}};

}  // namespace tessik_privacy::tracker_blocker
