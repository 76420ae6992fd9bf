// The three micro-segmentation engines as constructed: their holders' sizes, and the computation
// and fold each holder keeps.
#include "tessik_microseg/lateral_movement_detector.hpp"
#include "tessik_microseg/micro_perimeter.hpp"
#include "tessik_microseg/zero_trust_engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
namespace ms = tessik_microseg;
using Input = std::pair<std::string, double>;

// The result of the module's own computation over `values`.
template <typename M>
double computed(const M& m, std::vector<double> values) {
    std::vector<Input> inputs;
    for (double v : values) inputs.emplace_back("x", v);
    const auto compute = m.computation.read([](const auto& c) { return c.compute(); });
    return (*compute)(inputs);
}

// The stream's accumulated value after the module's fold takes each batch.
template <typename M>
double folded(const M& m, const std::vector<std::vector<double>>& batches) {
    auto [acc, reducer] = m.stream.read([](const auto& s) { return std::pair{s.accumulated(), s.reducer()}; });
    for (const auto& b : batches) reducer(acc, b);
    return acc;
}

struct Sizes {
    std::size_t batch_size;
    double initial;
    std::size_t prune_limit;
};

template <typename M>
Sizes sizes_of(const M& m) {
    return {m.stream.read([](const auto& s) { return s.batch_size(); }),
            m.stream.read([](const auto& s) { return s.accumulated(); }),
            m.pruned.read([](const auto& p) { return p.max_entries(); })};
}

template <typename M>
void expect_common_holders(const M& m) {
    m.checkpoints.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 6u);
        EXPECT_EQ(h.level_capacity(), 64u);
        EXPECT_FALSE(h.merge().has_value());
    });
    EXPECT_EQ(m.computation.read([](const auto& c) { return c.max_inputs(); }), 4'096u);
    EXPECT_FALSE(m.pruned.read([](const auto& p) { return p.max_age().has_value(); }));
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_TRUE(m.enabled);
    EXPECT_EQ(m.metrics, nullptr);
}

TEST(ZeroTrustEngine, HoldersMeanAndSlowAverage) {
    const ms::zero_trust_engine::ZeroTrustEngine m;
    expect_common_holders(m);
    const auto s = sizes_of(m);
    EXPECT_EQ(s.batch_size, 256u);
    EXPECT_EQ(s.initial, 0.5);
    EXPECT_EQ(s.prune_limit, 50'000u);
    EXPECT_EQ(m.policy_version, 1u);
    EXPECT_TRUE(m.policies.copy().empty());

    EXPECT_EQ(computed(m, {}), 0.5);  // no evidence: neither trusted nor distrusted
    EXPECT_NEAR(computed(m, {0.2, 0.4}), 0.3, 1e-12);
    EXPECT_TRUE(std::isnan(computed(m, {0.2, std::numeric_limits<double>::quiet_NaN()})));
    EXPECT_NEAR(folded(m, {{1.0}}), 0.525, 1e-12);
    EXPECT_EQ(folded(m, {{}}), 0.5);
}

TEST(LateralMovementDetector, HoldersMaximumFromZero) {
    const ms::lateral_movement_detector::LateralMovementDetector m;
    expect_common_holders(m);
    const auto s = sizes_of(m);
    EXPECT_EQ(s.batch_size, 256u);
    EXPECT_EQ(s.initial, 0.0);
    EXPECT_EQ(s.prune_limit, 50'000u);

    EXPECT_EQ(computed(m, {}), 0.0);
    EXPECT_EQ(computed(m, {-1.0, -2.0}), 0.0);  // the maximum starts at 0
    EXPECT_EQ(computed(m, {0.3, 0.9}), 0.9);
    EXPECT_EQ(computed(m, {0.3, std::numeric_limits<double>::quiet_NaN(), 0.2}), 0.3);
    EXPECT_NEAR(folded(m, {{1.0}, {1.0}}), 0.19, 1e-12);
}

TEST(MicroPerimeter, HoldersMeanOfHundredWhenEmpty) {
    const ms::micro_perimeter::MicroPerimeter m;
    expect_common_holders(m);
    const auto s = sizes_of(m);
    EXPECT_EQ(s.batch_size, 128u);
    EXPECT_EQ(s.initial, 0.0);
    EXPECT_EQ(s.prune_limit, 20'000u);

    EXPECT_EQ(computed(m, {}), 100.0);
    EXPECT_EQ(computed(m, {0.5}), 0.5);
    EXPECT_NEAR(folded(m, {{1.0}}), 0.1, 1e-12);
}

}  // namespace
