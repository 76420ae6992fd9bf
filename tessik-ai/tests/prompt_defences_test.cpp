// The prompt defences' own holders; their tables and settings are in ai_tables.txt.
#include "tessik_ai/context_window_stuffing_guard.hpp"
#include "tessik_ai/instruction_hierarchy_enforcer.hpp"
#include "tessik_ai/output_filter.hpp"
#include "tessik_ai/prompt_guard.hpp"
#include "tessik_ai/token_smuggling_detector.hpp"

#include <gtest/gtest.h>


namespace {

namespace ai = tessik_ai;

// Checks holder sizes and starting contents that are particular to the prompt defences, and which
// of them can be given the accounting. The concept here turns the second question into a
// compile-time test of whether with_metrics accepts a metrics handle.
template <typename M>
concept TakesMetrics = requires(M& m, tessik_core::MetricsHandle h) { m.with_metrics(h); };

TEST(PromptGuard, PhraseTableTakesNoSpareRoom) {
    const ai::prompt_guard::PromptGuard guard;
    // The capacity equals the number of built-in phrases, so a phrase added to the table changes
    // this number too.
    EXPECT_EQ(guard.phrases.read([](const auto& t) { return t.capacity(); }), 39u);
}

TEST(PromptDefences, OwnHoldersAndFlags) {
    const ai::token_smuggling_detector::TokenSmugglingDetector smuggling;
    smuggling.payloads.read([](const auto& s) { EXPECT_EQ(s.capacity(), 5'000u); });

    const ai::instruction_hierarchy_enforcer::InstructionHierarchyEnforcer hierarchy;
    hierarchy.violations.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 10'000u);
        EXPECT_EQ(q.reserved(), 0u);
        EXPECT_TRUE(q.empty());
    });
    hierarchy.matrix.read([](const auto& m) {
        EXPECT_EQ(m.default_value(), 0.0);
        // A matrix with no stored cells still answers lookups with its default, so the default and
        // the length are checked separately.
        EXPECT_EQ(m.len(), 0u);
    });

    // The prompt guard and the output filter are never given the accounting.
    static_assert(!TakesMetrics<ai::prompt_guard::PromptGuard>);
    // Adding with_metrics to the filter would break the build at this line, before any test runs.
    static_assert(!TakesMetrics<ai::output_filter::OutputFilter>);
    static_assert(TakesMetrics<ai::token_smuggling_detector::TokenSmugglingDetector>);
    static_assert(TakesMetrics<ai::context_window_stuffing_guard::ContextWindowStuffingGuard>);
    const ai::output_filter::OutputFilter filter;
    EXPECT_TRUE(filter.blocked_outputs.copy().empty());
}

}  // namespace
