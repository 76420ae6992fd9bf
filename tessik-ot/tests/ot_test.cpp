// The OT modules: the SCADA monitor's maximum and slow smoothing, and the two controller monitors'
// share below one half, built alike.
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

#include "tessik_ot/plc_integrity.hpp"
#include "tessik_ot/safety_validator.hpp"
#include "tessik_ot/scada_monitor.hpp"

namespace {

namespace kit = tessik_core::kit;
using tessik_ot::plc_integrity::PlcIntegrity;
using tessik_ot::safety_validator::SafetyValidator;
using tessik_ot::scada_monitor::ScadaMonitor;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("device", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

TEST(ScadaMonitor, ScoresTheLargestReadingFromZero) {
    const ScadaMonitor m;
    EXPECT_EQ(score(m, {}), 0.0);
    EXPECT_EQ(score(m, {-5.0, -1.0}), 0.0);
    EXPECT_EQ(score(m, {2.5, kNaN, 7.5}), 7.5);
    EXPECT_EQ(score(m, {kNaN, 7.5}), 7.5);
}

TEST(ScadaMonitor, SmoothsSlowlyOverALargerBufferWithoutCompressedBlobs) {
    const ScadaMonitor m;
    auto fold = m.stream.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 512u);
        return s.reducer();
    });
    double acc = 0.0;
    const std::vector<double> batch{1.0};
    fold(acc, std::span<const double>(batch));
    EXPECT_DOUBLE_EQ(acc, 0.05);
    EXPECT_FALSE(m.compressed.has_value());
    EXPECT_TRUE(m.dedup.has_value());
    m.pruned.read([](const auto& p) { EXPECT_EQ(p.max_entries(), 5'000u); });
}

template <typename M>
class ControllerWatchTest : public ::testing::Test {};
using Controllers = ::testing::Types<PlcIntegrity, SafetyValidator>;
TYPED_TEST_SUITE(ControllerWatchTest, Controllers);

TYPED_TEST(ControllerWatchTest, ScoresTheShareBelowOneHalf) {
    const TypeParam m;
    EXPECT_EQ(score(m, {}), 100.0);
    EXPECT_EQ(score(m, {0.2, 0.8}), 50.0);
    EXPECT_EQ(score(m, {kNaN, 0.5}), 0.0);
    m.pruned.read([](const auto& p) { EXPECT_EQ(p.max_entries(), 10'000u); });
    EXPECT_TRUE(m.compressed.has_value());
}

}  // namespace
