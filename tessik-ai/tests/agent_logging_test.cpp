// The action logger's type names, action fold and statistics merge; the session recorder's and the
// behaviour baseline's holders, fold and merge.
#include "tessik_ai/agent_action_logger.hpp"
#include "tessik_ai/agent_behavior_baseline.hpp"
#include "tessik_ai/agent_session_recorder.hpp"
#include "tessik_ai/stat_folds.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ai = tessik_ai;
namespace logger = ai::agent_action_logger;
namespace baseline = ai::agent_behavior_baseline;
using logger::ActionStats;
using logger::AgentAction;
using logger::AgentActionType;
using Texts = tessik_core::kit::Set<std::string>;
using Counts = ai::stat_folds::NameCounts;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Score and time come first because the fold cases vary them; text fields, byte counts and the
// success flag keep their defaults unless a test sets them.
AgentAction action(double score, std::int64_t timestamp, AgentActionType type = AgentActionType::FileRead) {
    AgentAction a;
    a.type = type;
    a.score = score;
    a.timestamp = timestamp;
    return a;
}

// Works on its own copy of the record. The default starts from nothing, and passing an earlier
// result continues from it, which the empty-batch check below relies on.
ActionStats folded(const std::vector<AgentAction>& actions, ActionStats stats = {}) {
    logger::fold_actions(stats, actions);
    return stats;
}

// The names of the 55 types are in ai_tables.txt; a byte beyond them has none.
TEST(AgentActionLogger, NoNameBeyondTheLastType) {
    // 55 is the first number past the last type, whose number is 54, and 255 is the largest a byte
    // can hold.
    for (int number : {55, 255}) EXPECT_EQ(logger::action_type_name(static_cast<AgentActionType>(number)), "") << number;
}

TEST(AgentActionLogger, FoldCountsTypesTextsAndAmounts) {
    // A score of 0.95 passes both thresholds, 0.7 for high and 0.9 for critical, while the second
    // action's 0.5 passes neither, so each counter ends at 1.
    auto first = action(0.95, 100, AgentActionType::ShellSpawn);
    first.agent = "agent-1";
    first.session = "s-1";
    first.resource = "/bin/sh";
    // The statistics record the resource but not the target, so this text must not turn up among
    // the resources.
    first.target = "not read";
    first.bytes_in = 5;
    // The second action adds 2 to this largest value, which wraps to 1.
    first.bytes_out = std::numeric_limits<std::uint64_t>::max();
    first.succeeded = false;
    auto second = action(0.5, 100, AgentActionType::ShellSpawn);
    second.agent = "agent-1";
    second.session = "s-2";
    second.resource = "/bin/sh";
    second.bytes_in = 7;
    second.bytes_out = 2;

    const ActionStats s = folded({first, second});
    EXPECT_EQ(s.actions, 2u);
    EXPECT_EQ(s.per_type, (Counts{{"ShellSpawn", 2}}));
    EXPECT_EQ(s.max_score, 0.95);
    // (0.95 + 0.5) / 2 = 0.725, compared with a tolerance because the mean is calculated.
    EXPECT_DOUBLE_EQ(s.mean_score, 0.725);
    EXPECT_EQ(s.high_scores, 1u);
    EXPECT_EQ(s.critical_scores, 1u);
    EXPECT_EQ(s.agents, (Texts{"agent-1"}));
    EXPECT_EQ(s.sessions, (Texts{"s-1", "s-2"}));
    EXPECT_EQ(s.resources, (Texts{"/bin/sh"}));
    EXPECT_EQ(s.failed, 1u);
    EXPECT_EQ(s.bytes_in, 12u);
    EXPECT_EQ(s.bytes_out, 1u);  // wrapped
    EXPECT_EQ(s.rate, 2.0);      // equal timestamps: the rate is the count

    EXPECT_EQ(folded({}, s), s);  // an empty batch changes nothing
}

TEST(AgentActionLogger, FoldScoresAndTimeSpan) {
    struct Case {
        const char* what;
        // The score is the first of each pair and the timestamp the second, the same order as
        // action() takes them.
        std::vector<std::pair<double, std::int64_t>> actions;  // (score, timestamp)
        double max, mean;
        // scored counts the actions whose score is a number. It can be lower than the number of
        // actions and is what the mean divides by.
        std::uint64_t high, critical, scored;
        std::int64_t earliest, latest;
        double rate;
    };
    // The rate is the number of actions divided by the span in seconds, with a span below 1 taken
    // as 1: three actions from 50 to 60 give 0.3, and one action from -5 to the starting latest of
    // 0 gives 0.2. A NaN score still counts as an action, so it raises the rate to 2.0 without
    // touching the mean. The widest span is 2^64 - 1, which fits an unsigned 64-bit number but not
    // a signed one.
    const std::vector<Case> cases{
        {"a negative score never beats 0", {{-0.5, 10}}, 0.0, -0.5, 0, 0, 1, 10, 10, 1.0},
        {"the thresholds count at their value", {{0.7, 10}, {0.9, 10}}, 0.9, 0.8, 2, 1, 2, 10, 10, 2.0},
        {"a NaN score leaves mean, maximum and counts", {{0.8, 10}, {kNaN, 10}}, 0.8, 0.8, 1, 0, 1, 10, 10, 2.0},
        {"a NaN first score", {{kNaN, 10}, {0.4, 10}}, 0.4, 0.4, 0, 0, 1, 10, 10, 2.0},
        {"a timestamp of 0 keeps the earliest", {{0, 50}, {0, 0}, {0, 60}}, 0.0, 0.0, 0, 0, 3, 50, 60, 0.3},
        {"a negative instant is earliest, not latest", {{0, -5}}, 0.0, 0.0, 0, 0, 1, -5, 0, 0.2},
        {"a span of 1 s counts as 1 s", {{0, 10}, {0, 11}}, 0.0, 0.0, 0, 0, 2, 10, 11, 2.0},
        {"far-apart instants do not overflow", {{0, kMin}, {0, kMax}}, 0.0, 0.0, 0, 0, 2, kMin, kMax,
         2.0 / 18446744073709551615.0},
    };
    for (const auto& c : cases) {
        std::vector<AgentAction> batch;
        for (auto [score, t] : c.actions) batch.push_back(action(score, t));
        const ActionStats s = folded(batch);
        EXPECT_EQ(s.actions, c.actions.size()) << c.what;
        // Exact, because the maximum is either one of the scores or the starting 0; the mean and
        // the rate are calculated and get a tolerance.
        EXPECT_EQ(s.max_score, c.max) << c.what;
        EXPECT_DOUBLE_EQ(s.mean_score, c.mean) << c.what;
        EXPECT_EQ(s.high_scores, c.high) << c.what;
        EXPECT_EQ(s.critical_scores, c.critical) << c.what;
        EXPECT_EQ(s.scored, c.scored) << c.what;
        EXPECT_EQ(s.earliest, c.earliest) << c.what;
        EXPECT_EQ(s.latest, c.latest) << c.what;
        EXPECT_DOUBLE_EQ(s.rate, c.rate) << c.what;
    }
}

TEST(AgentActionLogger, MergeAddsCountsAndUnitesTexts) {
    ActionStats first;
    first.per_type = {{"ShellSpawn", 2}};
    first.agents = {"a"};
    first.actions = 3;
    first.high_scores = 2;
    first.critical_scores = 1;
    first.failed = 1;
    first.bytes_in = 10;
    first.bytes_out = 20;
    // Three scored actions against the second record's one: these are the weights of the two
    // means.
    first.scored = 3;
    first.tallies = {1, 2, 3};
    first.max_score = 0.9;
    first.mean_score = 0.9;
    first.earliest = 100;
    first.latest = 500;
    ActionStats second;
    second.per_type = {{"ShellSpawn", 1}, {"FileRead", 1}};
    second.agents = {"a", "b"};
    // Fields left unset here, such as critical_scores, failed and bytes_out, count as 0 and leave
    // the first record's amounts as they are.
    second.actions = 1;
    second.high_scores = 0;
    second.bytes_in = 1;
    second.scored = 1;
    second.tallies = {10, 20, 30};
    second.max_score = 0.5;
    second.mean_score = 0.5;
    // The second span, 200 to 300, lies inside the first, so both ends of the result have to come
    // from the first record.
    second.earliest = 200;
    second.latest = 300;

    const ActionStats m = logger::merge_action_stats(first, second);
    EXPECT_EQ(m.per_type, (Counts{{"ShellSpawn", 3}, {"FileRead", 1}}));
    EXPECT_EQ(m.agents, (Texts{"a", "b"}));  // "a" once
    EXPECT_EQ(m.actions, 4u);
    EXPECT_EQ(m.high_scores, 2u);
    EXPECT_EQ(m.critical_scores, 1u);
    EXPECT_EQ(m.failed, 1u);
    EXPECT_EQ(m.bytes_in, 11u);
    EXPECT_EQ(m.bytes_out, 20u);
    // Added position by position: 1 + 10, 2 + 20, 3 + 30.
    EXPECT_EQ(m.tallies, (std::array<std::uint64_t, 3>{11, 22, 33}));
    EXPECT_EQ(m.max_score, 0.9);
    // Both records' own figures, not the second's alone.
    EXPECT_DOUBLE_EQ(m.mean_score, 0.8);  // (3 · 0.9 + 1 · 0.5) / 4
    EXPECT_EQ(m.earliest, 100);
    EXPECT_EQ(m.latest, 500);
    // Worked out anew from the merged count and span, since the rates of two different spans
    // cannot be added or averaged.
    EXPECT_DOUBLE_EQ(m.rate, 0.01);  // 4 actions over 400 s

    // With the order reversed, the larger score sits in the second argument, so the maximum must
    // look at both.
    EXPECT_EQ(logger::merge_action_stats(second, first).max_score, 0.9);
}

TEST(AgentActionLogger, MergingFoldsEqualsFoldingAll) {
    auto typed = [](double score, std::int64_t t, AgentActionType type, const char* agent) {
        auto a = action(score, t, type);
        a.agent = agent;
        return a;
    };
    // Between them the runs hold a NaN score, a time of 0 and a second run that begins before the
    // first, the cases in which a merge could differ from a fold.
    const std::vector<AgentAction> one{typed(0.95, 1'000, AgentActionType::ShellSpawn, "a"),
                                       typed(kNaN, 1'010, AgentActionType::FileRead, "b")};
    const std::vector<AgentAction> two{typed(0.2, 900, AgentActionType::ShellSpawn, "a"),
                                       typed(0.75, 0, AgentActionType::ApiCall, "c"),
                                       typed(0.1, 1'300, AgentActionType::ApiCall, "c")};
    std::vector<AgentAction> all = one;
    all.insert(all.end(), two.begin(), two.end());
    // The reference result: five actions, four of them scored, with a mean of (0.95 + 0.2 + 0.75 +
    // 0.1) / 4 = 0.5 and a rate of 5 / (1,300 - 900) = 0.0125.
    const ActionStats whole = folded(all);
    // Merged both ways round, because these fields must not depend on which record comes first.
    for (const auto& m : {logger::merge_action_stats(folded(one), folded(two)),
                          logger::merge_action_stats(folded(two), folded(one))}) {
        EXPECT_EQ(m.per_type, whole.per_type);
        EXPECT_EQ(m.agents, whole.agents);
        EXPECT_EQ(m.actions, whole.actions);
        EXPECT_EQ(m.scored, whole.scored);
        EXPECT_EQ(m.high_scores, whole.high_scores);
        EXPECT_EQ(m.max_score, whole.max_score);
        // Weighting two means rounds differently from one running mean, so the comparison allows
        // for the last few bits.
        EXPECT_DOUBLE_EQ(m.mean_score, whole.mean_score);
        EXPECT_EQ(m.earliest, 900);
        EXPECT_EQ(m.latest, 1'300);
        EXPECT_DOUBLE_EQ(m.rate, whole.rate);
    }
}

TEST(StatFolds, EarliestOfTwoRecords) {
    struct Case { std::int64_t first, second, expected; };
    // 0 means that no time is known and gives way to the other value, even a larger one: 0 and 20
    // give 20. A negative time is a real instant and wins over both 0 and 20.
    for (const Case& c : {Case{0, 20, 20}, Case{10, 0, 10}, Case{10, 20, 10}, Case{30, 20, 20}, Case{-5, 20, -5},
                          Case{-5, 0, -5}, Case{0, 0, 0}}) {
        EXPECT_EQ(ai::stat_folds::earlier(c.first, c.second), c.expected) << c.first << " " << c.second;
    }
}

TEST(AgentActionLogger, Holders) {
    const logger::AgentActionLogger m;
    m.actions.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 100u);
        EXPECT_EQ(s.buffer().capacity(), 100u);
        EXPECT_EQ(s.buffer().reserved(), 0u);
        EXPECT_EQ(s.accumulated(), ActionStats{});
        // target yields a pointer only if the stored callable has exactly this function-pointer
        // type, so wrapping the fold in a lambda would make it null.
        EXPECT_NE(s.reducer().template target<decltype(&logger::fold_actions)>(), nullptr);
    });
    m.stats_history.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 8u);
        EXPECT_EQ(h.level_capacity(), 30u);
        EXPECT_EQ(h.levels()[7].capacity(), 30u);
        ASSERT_TRUE(h.merge().has_value());
        ActionStats a;
        a.actions = 2;
        a.latest = 9;
        // Checks the stored function by its result: it must agree with merge_action_stats on a
        // record that is not empty.
        EXPECT_EQ((*h.merge())(a, ActionStats{}), logger::merge_action_stats(a, ActionStats{}));
    });
    m.recent_actions.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 20'000u);
        EXPECT_EQ(p.entries().capacity(), 20'000u);
        // 7,200 seconds are two hours.
        EXPECT_EQ(*p.max_age(), std::chrono::seconds(7'200));
    });
    EXPECT_EQ(m.counters, (tessik_core::kit::Counters<6>{}));
    EXPECT_TRUE(m.sessions.copy().empty());
    EXPECT_TRUE(m.alerts().empty());
}

TEST(AgentSessionRecorder, HoldersAndSessionTable) {
    const ai::agent_session_recorder::AgentSessionRecorder m;
    m.state_log.read([](const auto& d) {
        EXPECT_EQ(d.snapshot_interval(), 32u);
        EXPECT_TRUE(d.auto_snapshot());
        // No state is recorded until a session adds one, so the log starts from an empty current
        // value.
        EXPECT_TRUE(d.current().empty());
    });
    m.codec.read([](const auto& c) {
        EXPECT_EQ(c.k(), 256u);
        EXPECT_EQ(c.dim(), 8u);
        // The codebook has room for exactly k entries, and it is still untrained at this point.
        EXPECT_EQ(c.codebook().capacity(), 256u);
        EXPECT_FALSE(c.trained());
    });
    m.live.read([](const auto& t) {
        EXPECT_EQ(t.next_id, 0u);
        EXPECT_EQ(t.states.capacity(), 100u);
        EXPECT_EQ(t.states.reserved(), 0u);
        // Both loss counters start at 0, so a later value above 0 tells of evicted states or
        // dropped events.
        EXPECT_EQ(t.evicted + t.dropped_events, 0u);
    });
    EXPECT_TRUE(m.event_log.copy().empty());
    EXPECT_TRUE(m.finished.copy().empty());
    EXPECT_TRUE(m.alerts().empty());
}

TEST(AgentBehaviorBaseline, FoldCountsBatchesAndWidensTheSpan) {
    using baseline::BehaviorEvent;
    using baseline::GlobalStats;
    auto event = [](std::int64_t t) {
        BehaviorEvent e;
        e.timestamp = t;
        return e;
    };
    GlobalStats s;
    baseline::fold_behavior(s, std::vector<BehaviorEvent>{event(50), event(0), event(40)});
    // The event at time 0 is counted but left out of the span. Comparing the whole record also
    // shows that the fold leaves the agent count, anomalies and revision at 0.
    EXPECT_EQ(s, (GlobalStats{.events = 3, .earliest = 40, .latest = 50}));
    baseline::fold_behavior(s, std::vector<BehaviorEvent>{});
    EXPECT_EQ(s.events, 3u);
    // A second fold on the same record adds to it: -7 becomes the new earliest, and the latest
    // stays at 50.
    baseline::fold_behavior(s, std::vector<BehaviorEvent>{event(-7)});
    EXPECT_EQ(s, (GlobalStats{.events = 4, .earliest = -7, .latest = 50}));
}

TEST(AgentBehaviorBaseline, MergeSumsEventsAndAnomaliesAndKeepsTheLaterRecordsLevels) {
    using baseline::GlobalStats;
    const GlobalStats first{.events = 5, .profiled_agents = 2, .anomalies = 1, .revision = 7, .earliest = 10,
                            .latest = 900};
    const GlobalStats second{.events = 3, .profiled_agents = 4, .anomalies = 2, .revision = 8, .earliest = 20,
                             .latest = 300};
    // Events and anomalies are amounts and add up, 5 + 3 and 1 + 2. The number of profiled agents
    // is a level, so the result is the second record's 4 and not 6, as the same agents may be in
    // both records.
    EXPECT_EQ(baseline::merge_global_stats(first, second),
              (GlobalStats{.events = 8, .profiled_agents = 4, .anomalies = 3, .revision = 8, .earliest = 10,
                           .latest = 900}));
    // An empty first record must not pull the earliest down to 0.
    EXPECT_EQ(baseline::merge_global_stats(GlobalStats{}, second), second);
}

TEST(AgentBehaviorBaseline, Holders) {
    const baseline::AgentBehaviorBaseline m;
    m.events.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 200u);
        EXPECT_EQ(s.buffer().capacity(), 200u);
        EXPECT_EQ(s.accumulated(), baseline::GlobalStats{});
    });
    m.codec.read([](const auto& c) {
        EXPECT_EQ(c.k(), 128u);
        EXPECT_EQ(c.dim(), 16u);
    });
    m.stats_history.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 6u);
        EXPECT_EQ(h.level_capacity(), 20u);
        ASSERT_TRUE(h.merge().has_value());
        const baseline::GlobalStats a{.events = 1, .latest = 5};
        // Merging a record with itself doubles its events, which shows that the history's function
        // really sums the two sides.
        EXPECT_EQ((*h.merge())(a, a).events, 2u);
    });
    EXPECT_EQ(m.counters, (tessik_core::kit::Counters<3>{}));
    EXPECT_TRUE(m.alerts().empty());
}

}  // namespace
