/*
 * Defines hold orders, the activity recorded against them and the module that keeps both in maps.
 * A release is a field of the order, so whether a hold is in force is read from that field and not
 * from the key being present.
 */
#pragma once
// Keeps data under legal hold from being deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_regulatory/regulatory_report.hpp"

namespace tessik_regulatory::legal_hold {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct LegalHoldOrder {
    std::string matter;
    std::string issued_by;
    std::vector<std::string> custodians;
    std::vector<std::string> data_sources;
    std::int64_t issued_at = 0;
    std::int64_t released_at = 0;  // 0: in force
};

struct HoldActivity {
    std::uint64_t preserved_items = 0;
    std::uint64_t blocked_deletions = 0;
    std::int64_t last_checked = 0;
};

struct LegalHoldReport {
    std::uint64_t active_holds = 0;
    std::uint64_t blocked_deletions = 0;
};

struct LegalHold : regulatory_report::RegulatoryReport<LegalHold, LegalHoldReport> {
    static constexpr auto components = kit::components({{"legalhold_cache", 1_MiB}, {"legalhold_audit", 1_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 5'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};

    kit::Locked<kit::Map<std::string, LegalHoldOrder>> holds;
    // Kept under a separate lock from `holds`, so an order and its figures are read at two moments
    // and may differ by an update.
    kit::Locked<kit::Map<std::string, HoldActivity>> activity;
    kit::Counters<3> counters{};
};

}  // namespace tessik_regulatory::legal_hold
