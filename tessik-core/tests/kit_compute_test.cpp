// The compute functions and stream folds, against worked cases.
#include "tessik_core/kit/compute.hpp"
#include "tessik_core/kit/fold.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

namespace compute = tessik_core::kit::compute;
namespace fold = tessik_core::kit::fold;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ComputeCase {
    const char* what;
    std::function<double(compute::Inputs)> fn;
    std::vector<double> values;
    double expected;  // NaN: the result must be NaN
};

std::vector<compute::Input> inputs_of(const std::vector<double>& values) {
    std::vector<compute::Input> in;
    for (double v : values) in.emplace_back("label", v);
    return in;
}

TEST(KitCompute, WorkedCases) {
    const std::vector<ComputeCase> cases{
        {"mean of nothing", compute::Mean{}, {}, 0.0},
        {"mean of nothing, empty 100", compute::Mean{.empty = 100}, {}, 100.0},
        {"mean of nothing, empty 0.5", compute::Mean{.empty = 0.5}, {}, 0.5},
        {"mean of 1 and 3", compute::Mean{.empty = 100}, {1, 3}, 2.0},
        {"mean propagates NaN", compute::Mean{}, {1, kNaN}, kNaN},
        {"above 0.5 of nothing", compute::PercentAbove{.t = 0.5, .empty = 100}, {}, 100.0},
        {"above 0.5: 0.5 does not count", compute::PercentAbove{.t = 0.5}, {0.5, 0.7}, 50.0},
        {"above 0.5 of a NaN", compute::PercentAbove{.t = 0.5}, {kNaN}, 0.0},
        {"above 0.5 divides before scaling", compute::PercentAbove{.t = 0.5}, {0.5, 0.6, kNaN}, 33.33333333333333},
        {"above 0", compute::PercentAbove{.t = 0}, {0, -1, 2, 3}, 50.0},
        {"below 0.5 of nothing", compute::PercentBelow{.t = 0.5, .empty = 100}, {}, 100.0},
        {"below 0.5: 0.5 does not count", compute::PercentBelow{.t = 0.5}, {0.5}, 0.0},
        {"below 0.5 skips NaN", compute::PercentBelow{.t = 0.5}, {0.1, kNaN}, 50.0},
        {"zeros, negative zero counts", compute::PercentZero{}, {-0.0, 0.0, 1, kNaN}, 50.0},
        {"zeros of nothing", compute::PercentZero{}, {}, 0.0},
        {"at least 9", compute::PercentAtLeast{.t = 9}, {9, 8.99, kNaN, 10}, 50.0},
        {"at least 70 of nothing", compute::PercentAtLeast{.t = 70, .empty = 100}, {}, 100.0},
        {"fraction at least 1, no factor 100", compute::FractionAtLeast{.t = 1}, {1.0, 0.5}, 0.5},
        {"fraction at least 1 of 1 and 0.99", compute::FractionAtLeast{.t = 1}, {1.0, 0.99}, 0.5},
        {"fraction at least 0.8 skips NaN", compute::FractionAtLeast{.t = 0.8}, {kNaN, 0.8, 0.9, 0.1}, 0.5},
        {"maximum never below 0", compute::Maximum{}, {-3, -1}, 0.0},
        {"maximum skips NaN", compute::Maximum{}, {kNaN, 2}, 2.0},
        {"maximum of -3 and NaN", compute::Maximum{}, {-3, kNaN}, 0.0},
        {"maximum of nothing", compute::Maximum{}, {}, 0.0},
        {"sum", compute::Sum{}, {1, 2.5, -0.5}, 3.0},
        {"sum propagates NaN", compute::Sum{}, {1, kNaN}, kNaN},
        {"gap never negative", compute::Gap{.empty = 100}, {1.2}, 0.0},
        {"gap of 0.25", compute::Gap{.empty = 100}, {0.25}, 75.0},
        {"gap of a mean of 0.25", compute::Gap{}, {0.5, 0.0}, 75.0},
        {"gap of NaN", compute::Gap{.empty = 100}, {kNaN}, 0.0},
        {"gap of nothing", compute::Gap{.empty = 100}, {}, 100.0},
    };
    for (const auto& c : cases) {
        const auto in = inputs_of(c.values);
        const double got = c.fn(in);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.what << ": " << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.what;
            EXPECT_FALSE(std::isnan(got)) << c.what;
        }
    }
}

TEST(KitCompute, SumOfNegativeZerosStaysNegative) {
    const auto in = inputs_of({-0.0, -0.0});
    EXPECT_TRUE(std::signbit(compute::Sum{}(in)));
    EXPECT_TRUE(std::signbit(compute::Mean{}(in)));
}

TEST(KitCompute, IntegerMeanRoundsDownInSixtyFourBits) {
    using In = compute::IntegerInput;
    const std::vector<In> big{{"a", 0xFFFFFFFFu}, {"b", 0xFFFFFFFFu}, {"c", 1}};
    EXPECT_EQ(compute::IntegerMean{}(big), 0xAAAAAAAAu);  // (2·(2^32−1) + 1) / 3, no 32-bit overflow
    const std::vector<In> small{{"a", 1}, {"b", 2}};
    EXPECT_EQ(compute::IntegerMean{}(small), 1u);
    EXPECT_EQ(compute::IntegerMean{.empty = 7}(std::span<const In>{}), 7u);
}

struct Summary {
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
};

template <typename I, typename Acc, typename Fold>
Acc fold_batches(Fold f, Acc acc, const std::vector<std::vector<I>>& batches) {
    for (const auto& b : batches) f(acc, std::span<const I>(b));
    return acc;
}

TEST(KitFold, WorkedCases) {
    const fold::MovingAverage tenth{0.1, 0.9};
    EXPECT_DOUBLE_EQ(fold_batches<double>(tenth, 0.0, {{1.0, 1.0}}), 0.19);
    EXPECT_DOUBLE_EQ(fold_batches<double>(tenth, 100.0, {{0.0}}), 90.0);
    EXPECT_DOUBLE_EQ(fold_batches<double>(fold::MovingAverage{0.05, 0.95}, 0.0, {{1.0}}), 0.05);
    EXPECT_EQ(fold_batches<double>(tenth, 0.5, {{}}), 0.5);

    EXPECT_EQ(fold_batches<double>(fold::BatchCount{}, 0.0, {{1, 2, 3}, {1, 2, 3, 4, 5}}), 8.0);
    EXPECT_EQ(fold_batches<double>(fold::LastBatchSize{}, 0.0, {{1, 2, 3}, {1, 2, 3, 4, 5}, {}}), 5.0);

    const std::vector<std::uint64_t> events(64, 7);
    const auto counted = fold_batches<std::uint64_t>(fold::BatchCount{}, Summary{.count = 1, .bytes = 9}, {events});
    EXPECT_EQ(counted.count, 65u);
    EXPECT_EQ(counted.bytes, 9u);  // only the count moves
    EXPECT_EQ(fold_batches<std::uint64_t>(fold::LastBatchSize{}, Summary{}, {events, {1, 2}}).count, 2u);

    EXPECT_EQ(fold_batches<double>(fold::RunningMaximum{}, 0.0, {{-1.0, kNaN}}), 0.0);
    EXPECT_EQ(fold_batches<double>(fold::RunningMaximum{}, 0.0, {{3.0, kNaN, 2.0}, {}}), 3.0);
}

TEST(KitFold, WrappingSumCases) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint64_t start;
        std::vector<std::vector<std::uint64_t>> batches;
        std::uint64_t sum;
    };
    const Case cases[] = {
        {0, {{1, 2, 3}, {4}}, 10},
        {5, {{}}, 5},                // an empty batch changes nothing
        {top, {{1}}, 0},             // wraps past the top
        {top - 1, {{top, 2}}, top},  // wraps within a batch
    };
    for (const auto& c : cases) EXPECT_EQ(fold_batches<std::uint64_t>(fold::WrappingSum{}, c.start, c.batches), c.sum);
    // Narrower samples into a 64-bit sum.
    EXPECT_EQ(fold_batches<std::uint32_t>(fold::WrappingSum{}, std::uint64_t{0}, {{0xffff'ffffu, 1u}}), 0x1'0000'0000u);
}

}  // namespace
