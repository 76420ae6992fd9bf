/*
 * Declares the state for tracking which accounts appear in which breaches, and the report drawn
 * from it. The monitor keeps the account-breach relation in both directions, next to running
 * tallies by domain, breach and kind. BreachReport has maps of the same shape as those tallies.
 * Every shared container sits in its own Locked, so an update that touches several of them is not
 * one atomic step.
 */
#pragma once
// Watches breach dumps for the organisation's accounts and credentials.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_darkweb/types.hpp"

namespace tessik_darkweb::breach_credential_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using TextSets = kit::Locked<kit::Map<std::string, kit::Set<std::string>>>;
using Tallies = kit::Locked<kit::Map<std::string, std::uint64_t>>;

struct BreachStats {
    std::uint64_t records = 0;
    std::uint64_t accounts = 0;
    // Starts at 0, so taking the minimum with a real time would keep 0; the first record has to
    // set it outright.
    std::int64_t first_seen = 0;  // seconds since the Unix epoch, UTC
    std::int64_t last_seen = 0;
};

struct BreachReport {
    kit::Map<std::string, std::uint64_t> exposures_by_domain;
    kit::Map<std::string, std::uint64_t> exposures_by_breach;
    kit::Map<std::string, std::uint64_t> exposures_by_kind;
    std::uint64_t accounts = 0;
    double exposure = 0.0;
    std::int64_t generated_at = 0;
};

struct BreachCredentialMonitor
    : kit::Report<BreachCredentialMonitor, types::DarkwebAlert, std::string, bool, BreachReport> {
    static constexpr auto components = kit::components({{"breach_cache", 8_MiB}, {"breach_audit", 4_MiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 200'000, .batch_size = 256, .prune_limit = 100'000};
    static constexpr kit::compute::Mean compute{};
    // The two weights add up to 1, so a steady input keeps its value.
    static constexpr kit::fold::MovingAverage fold{0.05, 0.95};

    // The inverse of accounts_by_breach: a new finding belongs in both, or the two lookups
    // disagree.
    TextSets breaches_by_account;
    kit::Locked<kit::Map<std::string, BreachStats>> breach_stats;
    TextSets accounts_by_breach;
    kit::Locked<kit::Set<std::string>> watched_domains;
    kit::Locked<kit::Set<std::string>> watched_accounts;
    Tallies exposures_by_domain;
    Tallies exposures_by_breach;
    Tallies exposures_by_kind;
    kit::Counters<6> counters{};
    // 90 × 86,400 seconds.
    std::int64_t lookback_secs = 7'776'000;  // 90 days
};

}  // namespace tessik_darkweb::breach_credential_monitor
