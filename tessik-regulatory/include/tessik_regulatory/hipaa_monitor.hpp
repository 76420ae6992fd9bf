/*
 * Keeps single accesses to patient records in a list and running figures in maps keyed by text,
 * each behind its own lock. It replaces the smoothing inherited from RegulatoryReport with a
 * slower one.
 */
#pragma once
// Watches access to protected health information.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_regulatory/regulatory_report.hpp"

namespace tessik_regulatory::hipaa_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct PhiAccessRecord {
    std::string user;
    std::string role;
    std::string patient;
    std::string record_type;
    std::string action;
    std::string justification;
    std::int64_t timestamp = 0;
    bool emergency = false;
};

struct AccessPattern {
    std::uint64_t accesses = 0;
    // Only the number is kept, so it cannot tell whether a given patient has been counted already;
    // that takes the access records.
    std::uint64_t distinct_patients = 0;
    std::int64_t last_access = 0;
};

struct HipaaReport {
    kit::Map<std::string, std::uint64_t> accesses_by_role;
    std::vector<std::string> flagged_users;
    std::uint64_t accesses = 0;
};

struct HipaaMonitor : regulatory_report::RegulatoryReport<HipaaMonitor, HipaaReport> {
    static constexpr auto components = kit::components({{"hipaa_cache", 4_MiB}, {"hipaa_audit", 4_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .batch_size = 256, .prune_limit = 50'000};
    static constexpr kit::compute::Mean compute{.empty = 100};
    // Hides the base's 0.1/0.9. Two inputs of 1.0 from zero give 0.05, then 0.05 + 0.95 * 0.05 =
    // 0.0975, where the base weights would reach 0.19.
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    kit::Locked<std::vector<PhiAccessRecord>> accesses;
    kit::Locked<kit::Map<std::string, AccessPattern>> patterns;
    kit::Locked<kit::Map<std::string, std::uint64_t>> accesses_by_user;
    kit::Locked<kit::Map<std::string, std::uint64_t>> denials_by_user;
    kit::Locked<kit::Map<std::string, std::uint64_t>> breaks_by_user;
    kit::Counters<6> counters{};
};

}  // namespace tessik_regulatory::hipaa_monitor
