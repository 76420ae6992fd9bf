#pragma once
// What AI agents spend on hosted models: the built-in price list, a stream of usage events folded
// into cost statistics, a history of those statistics that merges two into one, and the recent
// events of the last day.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <tessik_core/kit/holders.hpp>
#include <tessik_core/kit/module.hpp>

#include "tessik_ai/types.hpp"

namespace tessik_ai::agent_cost_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

// Prices share one unit; a model without a cached-input price has none.
struct ModelPricing {
    std::optional<double> cached_input_price;
    std::string model;
    std::string provider;
    double input_price = 0.0;
    double output_price = 0.0;

    friend bool operator==(const ModelPricing&, const ModelPricing&) = default;
};

struct UsageEvent {
    std::string agent;
    std::string session;
    std::string model;
    std::string provider;
    std::string operation;
    std::optional<std::string> request_id;
    std::uint64_t input_tokens = 0;
    std::uint64_t output_tokens = 0;
    std::uint64_t cached_tokens = 0;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch; 0 when unknown
    bool succeeded = true;
};

struct CostStats {
    kit::Map<std::string, double> cost_by_agent;
    kit::Map<std::string, double> cost_by_model;
    kit::Map<std::string, double> cost_by_provider;
    double total_cost = 0.0;
    std::uint64_t input_tokens = 0;
    std::uint64_t output_tokens = 0;
    std::uint64_t cached_tokens = 0;
    std::uint64_t events = 0;
    std::uint64_t failed_events = 0;
    // These two describe the record rather than its events, so a merge keeps the later record's.
    std::uint64_t period = 0;
    std::uint64_t budget_revision = 0;
    std::int64_t earliest = 0;  // 0: none yet
    std::int64_t latest = 0;

    friend bool operator==(const CostStats&, const CostStats&) = default;
};

// Adds a batch of events to the statistics: counts, token totals and the time span they cover.
void fold_usage(CostStats& stats, std::span<const UsageEvent> batch);
// The statistics of both records together.
CostStats merge_stats(const CostStats& first, const CostStats& second);
// The built-in price list, in its table order.
std::vector<ModelPricing> built_in_prices();

struct SpendProfile {
    std::vector<double> hourly_costs;
    std::vector<double> daily_costs;
    double mean = 0.0;
    double deviation = 0.0;
    std::uint64_t samples = 0;
};

struct AgentBudget {
    std::string owner;
    double daily_limit = 0.0;
    double monthly_limit = 0.0;
    double spent_today = 0.0;
    double spent_this_month = 0.0;
};

using CostPoint = std::pair<std::int64_t, double>;  // (timestamp, cost)

struct AgentCostMonitor : kit::Module<AgentCostMonitor, types::AiAlert> {
    static constexpr auto components = kit::components({{"agent_cost_monitor", 4_MiB}});
    static constexpr bool no_cache = true;

    AgentCostMonitor();

    kit::Locked<kit::Map<std::string, ModelPricing>> prices;
    kit::Stream<UsageEvent, CostStats> usage{50, fold_usage, CostStats{}};
    kit::History<CostStats> stats_history{8, 30, merge_stats};
    kit::Pruned<UsageEvent, std::uint64_t> recent_usage{10'000, 86'400s};
    kit::Locked<kit::Map<std::string, SpendProfile>> spend_profiles;
    kit::Locked<kit::Map<std::string, std::vector<CostPoint>>> cost_series;
    kit::Locked<kit::Map<std::string, AgentBudget>> budgets;
    kit::Locked<std::vector<CostPoint>> cost_spikes;
    std::uint64_t next_event_id = 0;
    kit::Counters<3> counters{};
};

}  // namespace tessik_ai::agent_cost_monitor
