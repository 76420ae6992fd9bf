// The cost monitor: its price list, its holders, and the fold and merge its stream and history hold.
#include "tessik_ai/agent_cost_monitor.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

namespace acm = tessik_ai::agent_cost_monitor;
using acm::CostStats;
using acm::UsageEvent;

// The timestamp comes first because it is the one argument every case must choose; the counts
// default to 0, so a case names only what it checks. The model is fixed, and fields not set here
// keep their defaults.
UsageEvent event(std::int64_t ts, std::uint64_t in = 0, std::uint64_t out = 0, std::uint64_t cached = 0,
                 bool succeeded = true) {
    UsageEvent e;
    e.model = "gpt-4o";
    e.input_tokens = in;
    e.output_tokens = out;
    e.cached_tokens = cached;
    e.timestamp = ts;
    e.succeeded = succeeded;
    return e;
}

// The fold and merge as the module's holders keep them.
struct Held {
    acm::AgentCostMonitor m;
    // Takes the statistics by value, so the caller's starting record stays intact for later
    // comparison. Each inner vector is one reducer call and the batches run in order on the same
    // record, which lets a case check that state carries over from batch to batch.
    CostStats fold(CostStats stats, const std::vector<std::vector<UsageEvent>>& batches) const {
        // The lambda returns by value, so the reducer is a copy that can still be called after
        // read has returned.
        const auto reducer = m.usage.read([](const auto& s) { return s.reducer(); });
        for (const auto& b : batches) reducer(stats, std::span<const UsageEvent>(b));
        return stats;
    }
    CostStats merge(const CostStats& first, const CostStats& second) const {
        // Dereferencing needs a merge function to be set; the SizesAndEmptyState test checks that
        // it is.
        const auto merge = m.stats_history.read([](const auto& h) { return *h.merge(); });
        return merge(first, second);
    }
};

TEST(AgentCostPrices, BuiltInListInTableOrder) {
    const auto rows = acm::built_in_prices();
    // Stops the test on a wrong size, because front() and back() on an empty list would be
    // undefined.
    ASSERT_EQ(rows.size(), 29u);
    // The optional cached-input price is the first member, ahead of the model name, so a row
    // without one begins with nullopt.
    EXPECT_EQ(rows.front(), (acm::ModelPricing{1.25, "gpt-4o", "openai", 2.5, 10.0}));
    EXPECT_EQ(rows.back(), (acm::ModelPricing{std::nullopt, "grok-3-mini", "xai", 0.3, 0.5}));

    std::map<std::string, int> providers;
    int cached = 0;
    for (const auto& r : rows) {
        providers[r.provider] += 1;
        cached += r.cached_input_price.has_value() ? 1 : 0;
    }
    // The eight counts add up to the 29 rows: 5 + 2 + 2 + 4 + 3 + 3 + 8 + 2.
    EXPECT_EQ(providers, (std::map<std::string, int>{{"anthropic", 5}, {"cohere", 2}, {"deepseek", 2}, {"google", 4},
                                                     {"meta", 3}, {"mistral", 3}, {"openai", 8}, {"xai", 2}}));
    // The other 13 rows have no cached-input price, which is kept apart from a price of 0.
    EXPECT_EQ(cached, 16);
}

TEST(AgentCostPrices, PriceMapKeyedByModel) {
    const acm::AgentCostMonitor m;
    const auto prices = m.prices.copy();
    // As many entries as the list has rows: two rows with the same model name would share a key
    // and make the map smaller.
    EXPECT_EQ(prices.size(), 29u);
    EXPECT_EQ(prices.at("o1"), (acm::ModelPricing{7.5, "o1", "openai", 15.0, 60.0}));
    EXPECT_FALSE(prices.at("grok-3").cached_input_price.has_value());
    // Comparing an optional with a number is false when the optional is empty, so this also proves
    // that the price is present.
    EXPECT_EQ(prices.at("gemini-2.5-flash").cached_input_price, 0.0375);
    EXPECT_EQ(prices.at("deepseek-r1").output_price, 2.19);
}

TEST(AgentCostHolders, SizesAndEmptyState) {
    const acm::AgentCostMonitor m;
    m.usage.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 50u);
        EXPECT_EQ(s.buffer().capacity(), 50u);
        EXPECT_EQ(s.accumulated(), CostStats{});
    });
    m.stats_history.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 8u);
        EXPECT_EQ(h.level_capacity(), 30u);
        // Index 7 is the last of the eight levels, so the capacity is checked at the far end as
        // well.
        EXPECT_EQ(h.levels()[7].capacity(), 30u);
        EXPECT_TRUE(h.merge().has_value());
    });
    m.recent_usage.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 10'000u);
        EXPECT_EQ(p.entries().capacity(), 10'000u);
        // An ASSERT inside a lambda leaves only the lambda, which is enough here to guard the
        // dereference that follows.
        ASSERT_TRUE(p.max_age().has_value());
        // 86,400 seconds are one day.
        EXPECT_EQ(*p.max_age(), std::chrono::seconds(86'400));
    });
    EXPECT_TRUE(m.cost_spikes.copy().empty());
    EXPECT_EQ(m.next_event_id, 0u);
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_EQ(m.metrics, nullptr);
}

TEST(AgentCostFold, WorkedCases) {
    const Held h;
    // A record with a past: its costs and period must come through the fold unchanged, while its
    // events and time span are built upon.
    CostStats seeded;
    seeded.cost_by_model["gpt-4o"] = 4.0;
    seeded.total_cost = 4.0;
    seeded.period = 7;
    seeded.events = 2;
    seeded.earliest = 100;
    seeded.latest = 200;

    struct Case {
        const char* what;
        CostStats start;
        // One inner vector is one reducer call, so {{}} is a single empty batch rather than no
        // batch.
        std::vector<std::vector<UsageEvent>> batches;
        std::uint64_t events, failed, in, out, cached;
        std::int64_t earliest, latest;
    };
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    // An earliest of 0 means that no time has been seen, so a timestamp of 0 counts as an event
    // but never sets it. The latest starts at 0 and only grows, which is why -50 becomes the
    // earliest and leaves the latest at 0. Counts are unsigned and wrap: kMax + 2 gives 1 and kMax
    // + 1 gives 0. In the last case 2 seeded events plus batches of 2 and 1 make 5, and 90
    // replaces the seeded earliest of 100.
    const std::vector<Case> cases{
        {"an empty batch changes nothing", seeded, {{}}, 2, 0, 0, 0, 0, 100, 200},
        {"three events", {}, {{event(10, 1, 2, 3), event(30, 4, 5, 6, false), event(20, 7, 8, 9)}}, 3, 1, 12, 15, 18,
         10, 30},
        {"a zero timestamp leaves no earliest", {}, {{event(0)}}, 1, 0, 0, 0, 0, 0, 0},
        {"a negative timestamp is earliest, never latest", {}, {{event(-50)}}, 1, 0, 0, 0, 0, -50, 0},
        {"a zero timestamp keeps the earliest seen", {}, {{event(5), event(0), event(7)}}, 3, 0, 0, 0, 0, 5, 7},
        {"counts wrap", {}, {{event(1, kMax, 1, kMax)}, {event(2, 2, 0, 1)}}, 2, 0, 1, 1, 0, 1, 2},
        {"onto earlier statistics", seeded, {{event(150, 1), event(90, 1)}, {event(250, 1)}}, 5, 0, 3, 0, 0, 90, 250},
    };
    for (const auto& c : cases) {
        const CostStats s = h.fold(c.start, c.batches);
        EXPECT_EQ(s.events, c.events) << c.what;
        EXPECT_EQ(s.failed_events, c.failed) << c.what;
        EXPECT_EQ(s.input_tokens, c.in) << c.what;
        EXPECT_EQ(s.output_tokens, c.out) << c.what;
        EXPECT_EQ(s.cached_tokens, c.cached) << c.what;
        EXPECT_EQ(s.earliest, c.earliest) << c.what;
        EXPECT_EQ(s.latest, c.latest) << c.what;
        // Costs and the record's own values are not the fold's business.
        EXPECT_EQ(s.cost_by_model, c.start.cost_by_model) << c.what;
        EXPECT_EQ(s.total_cost, c.start.total_cost) << c.what;
        EXPECT_EQ(s.period, c.start.period) << c.what;
    }
}

// Arguments follow the order of tokens, events and times. The cost maps, total cost and period
// stay at their defaults, so comparing whole records also shows that merging adds nothing to them.
CostStats stats(std::uint64_t in, std::uint64_t out, std::uint64_t cached, std::uint64_t events, std::uint64_t failed,
                std::int64_t earliest, std::int64_t latest) {
    CostStats s;
    s.input_tokens = in;
    s.output_tokens = out;
    s.cached_tokens = cached;
    s.events = events;
    s.failed_events = failed;
    s.earliest = earliest;
    s.latest = latest;
    return s;
}

TEST(AgentCostMerge, WorkedCases) {
    const Held h;
    struct Case {
        const char* what;
        CostStats first, second, expected;
    };
    // Earliest is the smaller of the two unless one is 0, which stands for no time: 0 and 8 give
    // 8, while -5 and 10 give -5. Latest is the larger, whichever side it comes from. The wrapping
    // case adds 2 to the largest count and gets 1, once with the large value on each side.
    const std::vector<Case> cases{
        {"sums every count, the third included", stats(1, 2, 3, 4, 1, 10, 20), stats(10, 20, 30, 40, 2, 5, 15),
         stats(11, 22, 33, 44, 3, 5, 20)},
        {"a first without earliest keeps the second's", stats(0, 0, 0, 0, 0, 0, 0), stats(0, 0, 0, 1, 0, 8, 9),
         stats(0, 0, 0, 1, 0, 8, 9)},
        {"a second without earliest takes the first's", stats(0, 0, 0, 1, 0, 8, 9), stats(0, 0, 0, 0, 0, 0, 0),
         stats(0, 0, 0, 1, 0, 8, 9)},
        {"the earlier first wins", stats(0, 0, 0, 0, 0, 3, 4), stats(0, 0, 0, 0, 0, 6, 7), stats(0, 0, 0, 0, 0, 3, 7)},
        {"the first's later latest counts", stats(0, 0, 0, 0, 0, 3, 90), stats(0, 0, 0, 0, 0, 6, 7),
         stats(0, 0, 0, 0, 0, 3, 90)},
        {"a negative first earliest is earlier", stats(0, 0, 0, 0, 0, -5, 0), stats(0, 0, 0, 0, 0, 10, 12),
         stats(0, 0, 0, 0, 0, -5, 12)},
        {"counts wrap", stats(std::numeric_limits<std::uint64_t>::max(), 0, 2, 0, 0, 0, 0),
         stats(2, 0, std::numeric_limits<std::uint64_t>::max(), 0, 0, 0, 0), stats(1, 0, 1, 0, 0, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(h.merge(c.first, c.second), c.expected) << c.what;
}

TEST(AgentCostMerge, CostsAddUpKeyByKeyAndTheLaterRecordDescribesTheResult) {
    // The amounts are exact in binary (1.5 + 2.0 = 3.5, 3.25 + 5.0 = 8.25), so plain equality is
    // enough. A key found on one side only keeps its amount.
    const Held h;
    CostStats first;
    first.cost_by_agent = {{"x", 1.5}, {"only-first", 0.25}};
    first.cost_by_model = {{"x", 1.5}};
    first.cost_by_provider = {{"x", 1.5}};
    first.total_cost = 3.25;
    first.period = 1;
    // Deliberately higher than the second record's 3: the merged record must show 3, so the
    // revision is taken from the second record and is not a maximum.
    first.budget_revision = 4;
    CostStats second;
    second.cost_by_agent = {{"x", 2.0}};
    second.cost_by_model = {{"x", 2.0}, {"only-second", 1.0}};
    second.cost_by_provider = {{"x", 2.0}};
    second.total_cost = 5.0;
    second.period = 2;
    second.budget_revision = 3;

    const CostStats merged = h.merge(first, second);
    EXPECT_EQ(merged.cost_by_agent, (decltype(first.cost_by_agent){{"x", 3.5}, {"only-first", 0.25}}));
    EXPECT_EQ(merged.cost_by_model, (decltype(first.cost_by_model){{"x", 3.5}, {"only-second", 1.0}}));
    EXPECT_EQ(merged.cost_by_provider, (decltype(first.cost_by_provider){{"x", 3.5}}));
    EXPECT_EQ(merged.total_cost, 8.25);
    EXPECT_EQ(merged.period, 2u);
    EXPECT_EQ(merged.budget_revision, 3u);
}

// Folding two runs of events apart and merging the results gives what folding them together gives.
TEST(AgentCostMerge, AgreesWithFoldingBothRuns) {
    const Held h;
    struct Split {
        const char* what;
        std::vector<UsageEvent> a, b;
    };
    // The pairs cover both time orders, since the merge may not assume that the first run is the
    // older. For the untimed pair, the first side yields an earliest of 40 and the second yields
    // 0, so the merge must keep 40, just as one fold over 0, 40 and 0 does.
    const std::vector<Split> splits{
        {"later second", {event(5, 1, 2, 3), event(9, 1, 1, 1, false)}, {event(20, 4, 4, 4), event(12)}},
        {"later first", {event(50, 1), event(70, 0, 0, 9)}, {event(10, 2), event(15, 0, 3)}},
        {"untimed events on either side", {event(0, 1), event(40)}, {event(0, 0, 0, 2, false)}},
        {"negative timestamps", {event(-30), event(-10, 1)}, {event(25, 0, 1), event(-20)}},
        {"an empty side", {}, {event(3, 3, 3, 3)}},
    };
    for (const auto& s : splits) {
        std::vector<UsageEvent> both = s.a;
        both.insert(both.end(), s.b.begin(), s.b.end());
        // Compares whole records, so a field that is folded but left out of the merge shows up
        // here.
        EXPECT_EQ(h.merge(h.fold({}, {s.a}), h.fold({}, {s.b})), h.fold({}, {both})) << s.what;
    }
}

}  // namespace
