/*
 * Supplies the built-in model prices and the running totals of token usage. One constant table
 * feeds both the monitor's map, filled in its constructor, and the list returned by
 * built_in_prices. Usage batches are folded into token and event counts, and two partial totals
 * can be merged; folding leaves the cost figures alone, while merging adds them.
 */
#include "tessik_ai/agent_cost_monitor.hpp"
#include "tessik_ai/stat_folds.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include <tessik_core/kit/tables.hpp>

namespace tessik_ai::agent_cost_monitor {
namespace {

struct PriceRow {
    std::string_view model;
    std::string_view provider;
    double input;
    double output;
    // Empty where the table gives no separate cached price, which is not the same as a price of 0.
    std::optional<double> cached_input;
};
constexpr std::nullopt_t kNone = std::nullopt;

// The size is fixed by hand. One row too many fails to compile, but one too few would leave a
// blank row with an empty model name and zero prices, so change 29 together with the rows.
constexpr std::array<PriceRow, 29> kPrices{{
    {"gpt-4o", "openai", 2.5, 10.0, 1.25},
    {"gpt-4o-mini", "openai", 0.15, 0.6, 0.075},
    {"gpt-4-turbo", "openai", 10.0, 30.0, kNone},
    {"gpt-4", "openai", 30.0, 60.0, kNone},
    {"gpt-3.5-turbo", "openai", 0.5, 1.5, kNone},
    {"o1", "openai", 15.0, 60.0, 7.5},
    {"o1-mini", "openai", 3.0, 12.0, 1.5},
    {"o3-mini", "openai", 1.1, 4.4, 0.55},
    {"claude-sonnet-4-20250514", "anthropic", 3.0, 15.0, 0.3},
    {"claude-3.5-sonnet", "anthropic", 3.0, 15.0, 0.3},
    {"claude-3.5-haiku", "anthropic", 0.8, 4.0, 0.08},
    {"claude-3-opus", "anthropic", 15.0, 75.0, 1.5},
    {"claude-3-haiku", "anthropic", 0.25, 1.25, 0.03},
    {"gemini-2.5-pro", "google", 1.25, 10.0, 0.315},
    {"gemini-2.5-flash", "google", 0.15, 0.6, 0.0375},
    {"gemini-2.0-flash", "google", 0.1, 0.4, 0.025},
    {"gemini-1.5-pro", "google", 1.25, 5.0, 0.315},
    {"mistral-large", "mistral", 2.0, 6.0, kNone},
    {"mistral-small", "mistral", 0.2, 0.6, kNone},
    {"codestral", "mistral", 0.3, 0.9, kNone},
    {"command-r-plus", "cohere", 2.5, 10.0, kNone},
    {"command-r", "cohere", 0.15, 0.6, kNone},
    {"llama-3.1-405b", "meta", 3.0, 3.0, kNone},
    {"llama-3.1-70b", "meta", 0.35, 0.4, kNone},
    {"llama-3.1-8b", "meta", 0.05, 0.08, kNone},
    {"deepseek-v3", "deepseek", 0.27, 1.1, 0.07},
    {"deepseek-r1", "deepseek", 0.55, 2.19, 0.14},
    {"grok-3", "xai", 3.0, 15.0, kNone},
    {"grok-3-mini", "xai", 0.3, 0.5, kNone},
}};

}  // namespace

// A failed event still adds its tokens and widens the span; failed_events is a subset of events,
// not a separate pile.
void fold_usage(CostStats& stats, std::span<const UsageEvent> batch) {
    for (const auto& e : batch) {
        if (!e.succeeded) stats.failed_events += 1;
        stat_folds::widen(stats.earliest, stats.latest, e.timestamp);
        stats.input_tokens += e.input_tokens;  // unsigned: wraps
        stats.output_tokens += e.output_tokens;
        stats.cached_tokens += e.cached_tokens;
    }
    stats.events += batch.size();
}

CostStats merge_stats(const CostStats& first, const CostStats& second) {
    CostStats out = second;
    out.total_cost = first.total_cost + second.total_cost;
    out.input_tokens = first.input_tokens + second.input_tokens;
    out.output_tokens = first.output_tokens + second.output_tokens;
    out.cached_tokens = first.cached_tokens + second.cached_tokens;
    out.events = first.events + second.events;
    out.failed_events = first.failed_events + second.failed_events;
    // Costs are summed per name: an agent with 1.5 on one side and 0.5 on the other ends at 2.0,
    // and a name found on only one side keeps its figure.
    stat_folds::add_counts(out.cost_by_agent, first.cost_by_agent);
    stat_folds::add_counts(out.cost_by_model, first.cost_by_model);
    stat_folds::add_counts(out.cost_by_provider, first.cost_by_provider);
    out.earliest = stat_folds::earlier(first.earliest, second.earliest);
    out.latest = stat_folds::later(first.latest, second.latest);
    return out;
}

namespace {
// Fills ModelPricing by position, with the cached price first. Input and output are both doubles,
// so swapping them would still compile and silently exchange the prices. The names are copied into
// strings of their own.
ModelPricing pricing_of(const PriceRow& p) {
    return {p.cached_input, std::string(p.model), std::string(p.provider), p.input, p.output};
}
}  // namespace

// Builds a new list on each call in table order, independent of any monitor's own map; changing
// the result affects neither.
std::vector<ModelPricing> built_in_prices() {
    std::vector<ModelPricing> rows;
    kit::load(rows, kPrices, pricing_of);
    return rows;
}

TESSIK_START_UP AgentCostMonitor::AgentCostMonitor() {
    // Keyed by model name; a repeated name would replace the earlier row.
    kit::load(prices, kPrices, [](const PriceRow& p) { return std::pair{std::string(p.model), pricing_of(p)}; });
}

}  // namespace tessik_ai::agent_cost_monitor
