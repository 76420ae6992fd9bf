#pragma once
// Blocks requests to known third-party trackers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_privacy/types.hpp"

namespace tessik_privacy::tracker_blocker {
namespace kit = tessik_core::kit;
using namespace kit::literals;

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

struct TrackerEvent {
    std::string host;
    std::string page;
    std::int64_t timestamp = 0;
    bool blocked = false;
};

struct SiteTrackers {
    kit::Map<std::string, std::uint64_t> hits_by_host;
    std::uint64_t blocked = 0;
    std::int64_t last_seen = 0;
};

struct TrackerReport {
    std::uint64_t requests = 0;
    std::uint64_t blocked = 0;
};

struct TrackerBlocker : kit::Report<TrackerBlocker, types::PrivacyAlert, std::string, bool, TrackerReport> {
    static constexpr auto components = kit::components({{"tracker_cache", 4_MiB}, {"tracker_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 100'000, .batch_size = 256, .prune_limit = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5, .empty = 100};
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    TrackerBlocker();

    kit::Locked<kit::Set<std::string>> hosts;
    kit::Locked<kit::Map<std::string, std::string>> categories;
    kit::Locked<kit::Map<std::string, std::uint64_t>> blocked_by_host;
    kit::Locked<kit::Map<std::string, std::uint64_t>> blocked_by_category;
    kit::Locked<kit::Map<std::string, SiteTrackers>> sites;
    kit::Locked<std::vector<TrackerEvent>> events;
    kit::Counters<4> counters{};
};

}  // namespace tessik_privacy::tracker_blocker
