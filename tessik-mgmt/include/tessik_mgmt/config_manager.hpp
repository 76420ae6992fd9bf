/*
 * Keeps current settings, their history, a baseline, version numbers and drift counts in five
 * separately locked containers. A change that touches several of them is therefore not atomic, and
 * a reader can see the new entry before its history.
 */
#pragma once
// Keeps the suite's settings with their history, so every change can be traced and undone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessik_mgmt/mgmt_report.hpp"

namespace tessik_mgmt::config_manager {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ConfigEntry {
    std::string key;
    std::string value;
    std::string scope;
    std::string changed_by;
    std::string reason;
    // An empty optional says that no earlier value was recorded, which differs from an earlier
    // value that was an empty string. Undoing a change has to tell the two apart.
    std::optional<std::string> previous_value;
    std::optional<std::string> approved_by;
    std::uint64_t version = 0;
    std::int64_t changed_at = 0;
};

struct ConfigReport {
    std::uint64_t entries = 0;
    std::uint64_t drifted = 0;
    std::int64_t generated_at = 0;
};

struct ConfigManager : mgmt_report::MgmtReport<ConfigManager, std::string, std::string, ConfigReport> {
    static constexpr auto components = kit::components({{"cfg_cache", 2_MiB}, {"cfg_audit", 2_MiB}});
    // Designated initialisers must follow the declaration order of ReportParams, so history_limit
    // has to stay between the other two.
    static constexpr kit::ReportParams params{.cache_capacity = 5'000, .history_limit = 2'048, .prune_limit = 20'000};
    // The alert feed and the API gateway use mean_or_zero instead, so the three cannot share one
    // setting.
    static constexpr auto compute = mgmt_report::mean_or_full;
    kit::Locked<kit::Map<std::string, ConfigEntry>> entries;
    kit::Locked<std::vector<ConfigEntry>> history;
    kit::Locked<kit::Map<std::string, std::string>> baseline;
    kit::Locked<kit::Map<std::string, std::uint64_t>> versions;
    kit::Locked<kit::Map<std::string, std::uint64_t>> drift_counts;
    kit::Counters<5> counters{};
};

}  // namespace tessik_mgmt::config_manager
