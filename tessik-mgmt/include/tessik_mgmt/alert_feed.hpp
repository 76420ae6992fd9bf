/*
 * Holds feed entries in a list, with alert rates and last sequence numbers in tables beside it.
 * Each of the three has its own lock, so adding an alert that touches them all is not one atomic
 * step. The shared management report engine takes FeedEntry as its record type and AlertFeedReport
 * as its summary.
 */
#pragma once
// The feed that gathers alerts from every domain into one ordered stream.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/record_json.hpp>

#include "tessik_mgmt/mgmt_report.hpp"

namespace tessik_mgmt::alert_feed {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// A new member must also join the TESSIK_RECORD_JSON list below, or the JSON leaves it out. The
// defaulted equality covers it at once, and it compares acknowledged too, so an entry differs from
// its acknowledged copy.
struct FeedEntry {
    std::string domain;
    std::string title;
    std::string severity;
    std::uint64_t sequence = 0;
    std::int64_t raised_at = 0;
    bool acknowledged = false;

    friend bool operator==(const FeedEntry&, const FeedEntry&) = default;
};

// Cold-tier JSON, in member order.
TESSIK_RECORD_JSON(FeedEntry, domain, title, severity, sequence, raised_at, acknowledged)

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

struct AlertFeed : mgmt_report::MgmtReport<AlertFeed, std::uint64_t, FeedEntry, AlertFeedReport> {
    static constexpr auto components = kit::components({{"alertfeed_cache", 4_MiB}, {"alertfeed_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    static constexpr auto compute = mgmt_report::mean_or_zero;
    kit::Locked<std::vector<FeedEntry>> entries;
    kit::Locked<kit::Map<std::string, DomainRate>> rates;
    kit::Locked<kit::Map<std::string, std::uint64_t>> last_sequence;
    kit::Counters<2> counters{};
};

}  // namespace tessik_mgmt::alert_feed
