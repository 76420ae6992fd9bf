// The resilience modules' scores and smoothing: a maximum that never drops below zero, a plain sum,
// the share of complete results, and three moving-average weights.
#include "tessik_resilience/auto_quarantine.hpp"
#include "tessik_resilience/dr_tester.hpp"
#include "tessik_resilience/kill_switch.hpp"
#include "tessik_resilience/rollback_engine.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

namespace {

namespace rs = tessik_resilience;
namespace kit = tessik_core::kit;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs the module's own computation on the values as one batch, inside a read of its
// `computation`. The inputs share one label, so only the numbers differ.
template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("action", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

// Folds the batch into a local copy of the accumulated value, so the module stays as it was and a
// further call starts from the same figure.
template <typename M>
double smoothed(const M& m, const std::vector<double>& batch) {
    return m.stream.read([&](const auto& s) {
        double acc = s.accumulated();
        s.reducer()(acc, std::span<const double>(batch));
        return acc;
    });
}

TEST(ResilienceScores, EachModulesComputation) {
    const rs::auto_quarantine::AutoQuarantine quarantine;
    const rs::kill_switch::KillSwitch kill;
    const rs::dr_tester::DrTester tester;
    const rs::rollback_engine::RollbackEngine rollback;

    // Both values are negative, so 0.0 shows the floor and not the largest input, which would be
    // -1.0.
    EXPECT_EQ(score(quarantine, {-3.0, -1.0}), 0.0);
    EXPECT_EQ(score(quarantine, {kNaN, 2.0}), 2.0);
    EXPECT_EQ(score(kill, {1.0, 2.0, 3.0}), 6.0);
    // 1.0 and 2.0 reach the threshold, 0.5 and 0.99 do not: 2 of 4.
    EXPECT_EQ(score(tester, {1.0, 0.5, 2.0, 0.99}), 0.5);
    EXPECT_EQ(score(rollback, {1.0, 0.5, 2.0, 0.99}), 0.5);
    // An empty batch has to give 0.0 for the shares too, where 0.0 divided by 0.0 would be NaN.
    for (const double empty : {score(quarantine, {}), score(kill, {}), score(tester, {}), score(rollback, {})}) {
        EXPECT_EQ(empty, 0.0);
    }
}

TEST(ResilienceScores, SmoothingWeights) {
    const rs::auto_quarantine::AutoQuarantine quarantine;
    const rs::kill_switch::KillSwitch kill;
    const rs::dr_tester::DrTester tester;
    const rs::rollback_engine::RollbackEngine rollback;
    // The first value gives 0.2 * 1 = 0.2, the second 0.2 * 1 + 0.8 * 0.2 = 0.36. The other
    // weights follow the same steps, and the comparison leaves room for rounding.
    EXPECT_DOUBLE_EQ(smoothed(kill, {1.0, 1.0}), 0.36);
    EXPECT_DOUBLE_EQ(smoothed(quarantine, {1.0, 1.0}), 0.19);
    EXPECT_DOUBLE_EQ(smoothed(tester, {1.0, 1.0}), 0.19);
    EXPECT_DOUBLE_EQ(smoothed(rollback, {1.0, 1.0}), 0.2775);
    // With no values the reducer leaves the starting figure, which is zero for a new module.
    EXPECT_EQ(smoothed(kill, {}), 0.0);
}

// `enabled` comes from the report base and `engaged` from the switch itself, so one can be true
// without the other.
TEST(KillSwitch, DisengagedWhileEnabled) {
    const rs::kill_switch::KillSwitch kill;
    EXPECT_TRUE(kill.enabled);
    EXPECT_FALSE(kill.engaged);
    EXPECT_EQ(kill.trigger_threshold, 0.9);
    EXPECT_EQ(kill.activations, 0u);
}

}  // namespace
