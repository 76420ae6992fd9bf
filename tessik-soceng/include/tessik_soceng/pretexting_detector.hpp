/*
 * Declares the records and guarded state of a report module for pretexting: a phrase set, an event
 * list and a tally per requester. Cache size and the half-share rule are inherited.
 */
#pragma once
// Spots invented pretexts in calls and messages: false urgency, borrowed authority.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_soceng/soceng_report.hpp"

namespace tessik_soceng::pretexting_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PretextingEvent {
    std::string channel;
    std::string claimed_role;
    std::string request;
    std::int64_t timestamp = 0;
    // Parts per thousand, while the inherited threshold is 0.5 on doubles. A risk of 600 matches a
    // score of 0.6; undivided, even a risk of 1 would lie above the threshold.
    std::uint64_t risk_permille = 0;
};

// One requester's tally.
struct RequesterTally {
    std::uint64_t requests = 0;
    std::uint64_t flagged = 0;
    std::int64_t last_seen = 0;
};

struct PretextingReport {
    std::uint64_t events = 0;
    std::uint64_t flagged = 0;
    std::int64_t generated_at = 0;
};

struct PretextingDetector : soceng_report::HalfShareReport<PretextingDetector, double, PretextingReport> {
    static constexpr auto components = kit::components({{"pretext_cache", 2_MiB}, {"pretext_audit", 1_MiB}});

    // Being a set, it holds a repeated phrase once.
    kit::Locked<kit::Set<std::string>> urgency_phrases;
    kit::Locked<std::vector<PretextingEvent>> events;
    kit::Locked<kit::Map<std::string, RequesterTally>> requesters;
    kit::Counters<2> counters{};
};

}  // namespace tessik_soceng::pretexting_detector
