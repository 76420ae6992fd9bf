/*
 * Sets out the state of a module that keeps consents and processing activities in two separately
 * locked maps. The report skeleton and its smoothing come from the RegulatoryReport base.
 */
#pragma once
// Watches consent and processing activities for what the GDPR requires of them.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_regulatory/regulatory_report.hpp"

namespace tessik_regulatory::gdpr_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

// The record has no field for the person who gave consent.
struct ConsentRecord {
    std::string purpose;
    std::string channel;
    std::int64_t given_at = 0;
    std::int64_t withdrawn_at = 0;  // 0: still given
};

struct DataProcessingActivity {
    std::string name;
    std::string controller;
    std::string lawful_basis;
    std::vector<std::string> data_categories;
    std::int64_t started_at = 0;
    bool high_risk = false;
};

struct GdprReport {
    std::uint64_t activities = 0;
    std::uint64_t missing_consents = 0;
};

struct GdprMonitor : regulatory_report::RegulatoryReport<GdprMonitor, GdprReport> {
    static constexpr auto components = kit::components({{"gdpr_cache", 4_MiB}, {"gdpr_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};

    // The list per key lets a withdrawn consent stay beside a later one, so a lookup has to go
    // through the records and not stop at finding the key.
    kit::Locked<kit::Map<std::string, std::vector<ConsentRecord>>> consents;
    kit::Locked<kit::Map<std::string, DataProcessingActivity>> activities;
    kit::Counters<2> counters{};
};

}  // namespace tessik_regulatory::gdpr_monitor
