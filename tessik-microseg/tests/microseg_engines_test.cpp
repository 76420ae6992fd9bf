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
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Computed {
    std::vector<double> values;
    double result;  // NaN: the result is NaN
};
struct Folded {
    std::vector<std::vector<double>> batches;
    double result;  // from the stream's initial value
};
struct Expected {
    std::size_t batch_size;
    double initial;
    std::size_t prune_limit;
    std::vector<Computed> computations;
    std::vector<Folded> folds;
};

// Checks the module's holders against `e`, running its own computation and fold.
template <typename M>
void expect_engine(const Expected& e) {
    const M m;
    m.checkpoints.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 6u);
        EXPECT_EQ(h.level_capacity(), 64u);
        EXPECT_FALSE(h.merge().has_value());
    });
    m.pruned.read([&](const auto& p) {
        EXPECT_EQ(p.max_entries(), e.prune_limit);
        EXPECT_FALSE(p.max_age().has_value());
    });
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_TRUE(m.enabled);

    const auto compute = m.computation.read([](const auto& c) {
        EXPECT_EQ(c.max_inputs(), 4'096u);
        return c.compute();
    });
    for (const auto& c : e.computations) {
        std::vector<std::pair<std::string, double>> inputs;
        for (double v : c.values) inputs.emplace_back("peer", v);
        const double got = (*compute)(inputs);
        if (std::isnan(c.result)) {
            EXPECT_TRUE(std::isnan(got)) << c.values.size() << " values";
        } else {
            EXPECT_NEAR(got, c.result, 1e-12) << c.values.size() << " values";
        }
    }

    const auto [initial, reducer] = m.stream.read([&](const auto& s) {
        EXPECT_EQ(s.batch_size(), e.batch_size);
        return std::pair{s.accumulated(), s.reducer()};
    });
    EXPECT_EQ(initial, e.initial);
    for (const auto& f : e.folds) {
        double acc = initial;
        for (const auto& b : f.batches) reducer(acc, b);
        EXPECT_NEAR(acc, f.result, 1e-12) << f.batches.size() << " batches";
    }
}

TEST(ZeroTrustEngine, MeanOfHalfWhenEmptyAndSlowAverage) {
    expect_engine<ms::zero_trust_engine::ZeroTrustEngine>({
        .batch_size = 256,
        .initial = 0.5,
        .prune_limit = 50'000,
        .computations = {{{}, 0.5}, {{0.2, 0.4}, 0.3}, {{0.2, nan}, nan}},
        .folds = {{{{1.0}}, 0.525}, {{{}}, 0.5}},
    });
    const ms::zero_trust_engine::ZeroTrustEngine m;
    EXPECT_EQ(m.policy_version, 1u);
    EXPECT_TRUE(m.policies.copy().empty());
}

TEST(LateralMovementDetector, MaximumFromZero) {
    expect_engine<ms::lateral_movement_detector::LateralMovementDetector>({
        .batch_size = 256,
        .initial = 0.0,
        .prune_limit = 50'000,
        .computations = {{{}, 0.0}, {{-1.0, -2.0}, 0.0}, {{0.3, 0.9}, 0.9}, {{0.3, nan, 0.2}, 0.3}},
        .folds = {{{{1.0}, {1.0}}, 0.19}},
    });
}

TEST(MicroPerimeter, MeanOfHundredWhenEmpty) {
    expect_engine<ms::micro_perimeter::MicroPerimeter>({
        .batch_size = 128,
        .initial = 0.0,
        .prune_limit = 20'000,
        .computations = {{{}, 100.0}, {{0.5}, 0.5}},
        .folds = {{{{1.0}}, 0.1}},
    });
}

}  // namespace
