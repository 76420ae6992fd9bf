/*
 * Holds the record types, settings and state of a report module for transfers between countries.
 * Single transfers sit in a list, while totals sit in maps beside it, each container behind its
 * own lock. Smoothing of 0.1 and 0.9 is inherited from RegulatoryReport, as no `fold` is declared
 * here.
 */
#pragma once
// Watches personal data leaving its jurisdiction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_regulatory/regulatory_report.hpp"

namespace tessik_regulatory::cross_border_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct DataTransfer {
    std::string source_country;
    std::string destination_country;
    std::string data_category;
    std::string mechanism;
    // An absent value is kept apart from an empty text, so test for presence before reading it.
    std::optional<std::string> approval;
    std::uint64_t bytes = 0;
    std::int64_t timestamp = 0;
};

struct CountryFlows {
    // This map has no lock of its own; inside `flows` it is guarded by the lock on the outer map.
    kit::Map<std::string, std::uint64_t> transfers_by_destination;
    std::uint64_t transfers = 0;
    std::int64_t last_transfer = 0;
};

struct CrossBorderReport {
    kit::Map<std::string, std::uint64_t> transfers_by_mechanism;
    std::uint64_t transfers = 0;
    std::uint64_t unapproved = 0;
};

struct CrossBorderMonitor : regulatory_report::RegulatoryReport<CrossBorderMonitor, CrossBorderReport> {
    static constexpr auto components = kit::components({{"xborder_cache", 2_MiB}, {"xborder_audit", 2_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 10'000, .prune_limit = 20'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5, .empty = 100};

    kit::Locked<std::vector<DataTransfer>> transfers;
    kit::Locked<kit::Map<std::string, std::vector<std::string>>> adequate_destinations;
    kit::Locked<kit::Map<std::string, CountryFlows>> flows;
    kit::Locked<kit::Map<std::string, std::uint64_t>> blocked_by_country;
    kit::Counters<5> counters{};
};

}  // namespace tessik_regulatory::cross_border_monitor
