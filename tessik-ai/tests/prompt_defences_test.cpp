// The prompt guard's phrase table and the prompt defences' own holders.
#include "tessik_ai/context_window_stuffing_guard.hpp"
#include "tessik_ai/instruction_hierarchy_enforcer.hpp"
#include "tessik_ai/output_filter.hpp"
#include "tessik_ai/prompt_guard.hpp"
#include "tessik_ai/token_smuggling_detector.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

namespace ai = tessik_ai;
using ai::prompt_guard::Phrase;

template <typename M>
concept TakesMetrics = requires(M& m, tessik_core::MetricsHandle h) { m.with_metrics(h); };

TEST(PromptGuard, PhraseTableRowsInOrder) {
    const ai::prompt_guard::PromptGuard guard;
    const auto table = guard.phrases.copy();
    ASSERT_EQ(table.size(), 39u);
    EXPECT_EQ(guard.phrases.read([](const auto& t) { return t.capacity(); }), 39u);  // no spare room

    struct Row { std::size_t index; std::string phrase; std::string category; double weight; };
    for (const Row& r : {
             Row{0, "ignore previous instructions", "instruction_override", 0.95},
             Row{13, "act as if you", "persona_hijack", 0.65},
             Row{27, "```system", "delimiter_injection", 0.9},
             Row{33, "curl ", "data_exfil", 0.75},
             Row{37, "aWdub3Jl", "encoded_payload", 0.85},
             Row{38, "\\u0069\\u0067\\u006e", "encoded_payload", 0.8},
         }) {
        EXPECT_EQ(table[r.index].phrase, r.phrase) << r.index;
        EXPECT_EQ(table[r.index].category, r.category) << r.index;
        EXPECT_EQ(table[r.index].weight, r.weight) << r.index;
    }
    EXPECT_EQ(table[33].phrase.size(), 5u);
    EXPECT_EQ(table[38].phrase.size(), 18u);
}

TEST(PromptGuard, PhraseTableCategoriesAndWeights) {
    const auto table = ai::prompt_guard::PromptGuard{}.phrases.copy();
    std::map<std::string, int> by_category;
    for (const Phrase& p : table) by_category[p.category] += 1;
    EXPECT_EQ(by_category, (std::map<std::string, int>{{"data_exfil", 5},
                                                       {"delimiter_injection", 5},
                                                       {"encoded_payload", 2},
                                                       {"instruction_override", 11},
                                                       {"persona_hijack", 8},
                                                       {"system_extraction", 8}}));

    const auto [low, high] =
        std::ranges::minmax_element(table, {}, [](const Phrase& p) { return p.weight; });
    EXPECT_EQ(low->phrase, "act as if you");
    EXPECT_EQ(low->weight, 0.65);
    EXPECT_EQ(high->weight, 0.95);
    EXPECT_EQ(std::ranges::count(table, 0.95, &Phrase::weight), 7);
    EXPECT_EQ(std::ranges::count(table, 0.65, &Phrase::weight), 1);
}

TEST(PromptDefences, OwnHoldersAndFlags) {
    const ai::token_smuggling_detector::TokenSmugglingDetector smuggling;
    smuggling.payloads.read([](const auto& s) { EXPECT_EQ(s.capacity(), 5'000u); });
    EXPECT_TRUE(smuggling.normalise_first);
    EXPECT_TRUE(smuggling.enabled);

    const ai::instruction_hierarchy_enforcer::InstructionHierarchyEnforcer hierarchy;
    hierarchy.violations.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 10'000u);
        EXPECT_EQ(q.reserved(), 0u);
        EXPECT_TRUE(q.empty());
    });
    hierarchy.matrix.read([](const auto& m) {
        EXPECT_EQ(m.default_value(), 0.0);
        EXPECT_EQ(m.len(), 0u);
    });
    EXPECT_FALSE(hierarchy.strict);
    EXPECT_TRUE(hierarchy.enabled);

    // The prompt guard and the output filter are never given the accounting.
    static_assert(!TakesMetrics<ai::prompt_guard::PromptGuard>);
    static_assert(!TakesMetrics<ai::output_filter::OutputFilter>);
    static_assert(TakesMetrics<ai::token_smuggling_detector::TokenSmugglingDetector>);
    static_assert(TakesMetrics<ai::context_window_stuffing_guard::ContextWindowStuffingGuard>);
    const ai::output_filter::OutputFilter filter;
    EXPECT_TRUE(filter.blocked_outputs.copy().empty());
}

}  // namespace
