/*
 * Declares the state of a report module for simulated phishing, held at three levels: campaigns,
 * people and departments. The levels are separate guarded maps, so an event that concerns all
 * three needs an update in each. The scoring rule is a plain mean over doubles.
 */
#pragma once
// Runs phishing-simulation campaigns and counts how staff respond.
#include <cstdint>
#include <string>

#include "tessik_soceng/soceng_report.hpp"

namespace tessik_soceng::phishing_simulator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Campaign {
    std::string name;
    std::string template_name;
    std::string status;
    std::int64_t started_at = 0;
    std::int64_t ended_at = 0;
    std::uint64_t sent = 0;
    std::uint64_t opened = 0;
    std::uint64_t clicked = 0;
    std::uint64_t reported = 0;
};

struct TargetResult {
    // Says which campaign the counts below belong to, since the map that holds these results is
    // keyed by person and not by campaign.
    std::string campaign;
    std::uint64_t sent = 0;
    std::uint64_t opened = 0;
    // A count and not a flag, so repeated clicks by one person can be told from a single one.
    std::uint64_t clicked = 0;
    std::uint64_t submitted = 0;
    std::uint64_t reported = 0;
    std::int64_t last_event_at = 0;
};

// A department's running click and report counts.
struct DepartmentTally {
    std::uint64_t clicked = 0;
    std::uint64_t reported = 0;
};

struct SimReport {
    std::uint64_t campaigns = 0;
    std::uint64_t targets = 0;
    double click_rate = 0.0;
    std::int64_t generated_at = 0;
};

struct PhishingSimulator : soceng_report::SocengReport<PhishingSimulator, double, SimReport> {
    static constexpr auto components = kit::components({{"sim_campaigns", 2_MiB}, {"sim_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000, .history_limit = 2'048};
    static constexpr kit::compute::Mean compute{};

    kit::Locked<kit::Map<std::string, Campaign>> campaigns;
    // One entry per person: storing a result from a new campaign replaces the earlier one, so
    // older figures cannot be recovered from this map.
    kit::Locked<kit::Map<std::string, TargetResult>> targets;  // person -> latest result
    kit::Locked<kit::Map<std::string, DepartmentTally>> departments;
    kit::Counters<5> counters{};
};

}  // namespace tessik_soceng::phishing_simulator
