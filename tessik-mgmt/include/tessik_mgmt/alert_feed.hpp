#pragma once
// The feed that gathers alerts from every domain into one ordered stream.
#include <cstdint>
#include <string>

namespace tessik_mgmt::alert_feed {

struct FeedEntry {
    std::string domain;
    std::string title;
    std::string severity;
    std::uint64_t sequence = 0;
    std::int64_t raised_at = 0;
    bool acknowledged = false;
};

struct DomainRate {
    std::uint64_t alerts = 0;
    double per_minute = 0.0;
    std::int64_t last_alert = 0;
};

struct AlertFeedReport {
    std::uint64_t entries = 0;
    std::uint64_t unacknowledged = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_mgmt::alert_feed
