// The runtime monitor's and policy enforcer's scores, stored numbers and holder sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tessik_container/policy_enforcer.hpp"
#include "tessik_container/runtime_monitor.hpp"

namespace {

namespace kit = tessik_core::kit;
using tessik_container::policy_enforcer::PolicyEnforcer;
using tessik_container::runtime_monitor::RuntimeMonitor;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs a module's own compute function on bare numbers. The label is the same for each value, so a
// score can differ only through the numbers and their order.
template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("container", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

TEST(RuntimeMonitor, KeepsItsThresholdAndLimits) {
    const RuntimeMonitor m(0.9);
    EXPECT_EQ(m.threshold, 0.9);
    // This is 2^32, one more than an unsigned 32-bit number can hold, so a narrower field would
    // fail here.
    EXPECT_EQ(m.memory_limit_bytes, 4'294'967'296u);
    EXPECT_EQ(m.process_limit, 500u);
    // NaN is unequal even to itself, so an equality check could not show that it was kept.
    EXPECT_TRUE(std::isnan(RuntimeMonitor(kNaN).threshold));
    EXPECT_EQ(RuntimeMonitor(-3.0).threshold, -3.0);
}

TEST(RuntimeMonitor, ScoresTheLargestValueFromZero) {
    const RuntimeMonitor m(0.9);
    EXPECT_EQ(score(m, {-1.0, -2.0}), 0.0);
    EXPECT_EQ(score(m, {0.2, 0.7}), 0.7);
    // NaN comes first on purpose: a maximum seeded from the first element would stay NaN, since
    // 0.3 > NaN is false.
    EXPECT_EQ(score(m, {kNaN, 0.3}), 0.3);
    EXPECT_EQ(score(m, {}), 0.0);
    m.stream.read([](const auto& s) { EXPECT_EQ(s.batch_size(), 256u); });
    m.pruned.read([](const auto& p) { EXPECT_EQ(p.max_entries(), 50'000u); });
}

TEST(PolicyEnforcer, ScoresTheShareAboveOneHalf) {
    const PolicyEnforcer m;
    // Only 0.6 and 0.9 count, but the divisor is still 4: 2 / 4 · 100 = 50.
    EXPECT_EQ(score(m, {0.5, 0.6, 0.9, kNaN}), 50.0);
    EXPECT_EQ(score(m, {}), 0.0);
    m.stream.read([](const auto& s) { EXPECT_EQ(s.batch_size(), 128u); });
    m.pruned.read([](const auto& p) { EXPECT_EQ(p.max_entries(), 10'000u); });
}

}  // namespace
