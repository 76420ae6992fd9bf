/*
 * Declares the records and guarded state of a report module for impersonation: known identity
 * profiles and the events raised against them. Cache size and scoring rule come from
 * `HalfShareReport`.
 */
#pragma once
// Notices messages and accounts that pose as known people.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_soceng/soceng_report.hpp"

namespace tessik_soceng::impersonation_detector {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct IdentityProfile {
    std::string name;
    std::string email;
    std::string title;
    std::string department;
    std::string phone;
};

struct ImpersonationEvent {
    std::string claimed_identity;
    std::string actual_sender;
    std::string channel;
    std::int64_t timestamp = 0;
    // Parts per thousand, so 850 means 85 per cent. The integer type does not enforce the upper
    // end of 1,000.
    std::uint64_t confidence_permille = 0;
};

struct ImpersonationReport {
    std::uint64_t events = 0;
    std::uint64_t confirmed = 0;
    std::int64_t generated_at = 0;
};

// Declaring `params` or `compute` in this struct would hide the inherited one for this module
// alone.
struct ImpersonationDetector
    : soceng_report::HalfShareReport<ImpersonationDetector, std::string, ImpersonationReport> {
    static constexpr auto components =
        kit::components({{"impersonation_cache", 2_MiB}, {"impersonation_audit", 256_KiB}});

    kit::Locked<kit::Map<std::string, IdentityProfile>> profiles;
    kit::Locked<std::vector<ImpersonationEvent>> events;
    kit::Counters<2> counters{};
};

}  // namespace tessik_soceng::impersonation_detector
