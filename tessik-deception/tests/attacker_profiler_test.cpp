// The attacker profiler's share of positive samples and its batch counting.
#include "tessik_deception/attacker_profiler.hpp"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace {

namespace kit = tessik_core::kit;
using tessik_deception::attacker_profiler::AttackerProfiler;

TEST(AttackerProfiler, SharesAboveZeroAndCountsSamples) {
    const AttackerProfiler profiler;
    const std::vector<kit::compute::Input> samples{{"a", 0.0}, {"b", 2.0}, {"c", 0.0}, {"d", 5.0}};
    profiler.computation.read([&](const auto& c) {
        // The values 2.0 and 5.0 lie above zero and the two zeros do not, so 2 of 4 samples give
        // 50 percent.
        EXPECT_EQ((*c.compute())(samples), 50.0);
        // An empty batch must score 0.0, not the undefined result of dividing zero by zero.
        EXPECT_EQ((*c.compute())({}), 0.0);
    });
    profiler.stream.read([](const auto& s) {
        auto summary = s.accumulated();
        const std::vector<std::uint64_t> three{1, 1, 1}, five{2, 2, 2, 2, 2};
        s.reducer()(summary, std::span<const std::uint64_t>(three));
        s.reducer()(summary, std::span<const std::uint64_t>(five));
        // The reducer adds up batch sizes, 3 + 5 = 8; adding the values would give 13.
        EXPECT_EQ(summary.count, 8u);
        // The batches carry bare numbers and no addresses, so this field stays at its initial 0.
        EXPECT_EQ(summary.distinct_attackers, 0u);
    });
}

}  // namespace
