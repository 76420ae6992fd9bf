// The channel detector's score and counting, and the two arguments stored as given, unchecked.
#include "tessik_exfiltration/channel_detector.hpp"
#include "tessik_exfiltration/volume_monitor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace {

namespace ex = tessik_exfiltration;
namespace kit = tessik_core::kit;

// One value of three is above zero, so the score is 100 / 3, about 33.3. The reducer adds the
// length of each batch, 3 + 5 = 8, whatever the values are.
TEST(ChannelDetector, SharesAboveZeroAndCountsEvents) {
    const ex::channel_detector::ChannelDetector detector(0.7);
    const std::vector<kit::compute::Input> in{{"a", 0.0}, {"b", 0.0}, {"c", 2.0}};
    detector.computation.read([&](const auto& c) { EXPECT_DOUBLE_EQ((*c.compute())(in), 100.0 / 3); });
    detector.stream.read([](const auto& s) {
        // A copy, so the folding below leaves the detector's own summary alone.
        auto summary = s.accumulated();
        const std::vector<std::uint64_t> three{1, 2, 3}, five{1, 2, 3, 4, 5};
        s.reducer()(summary, std::span<const std::uint64_t>(three));
        s.reducer()(summary, std::span<const std::uint64_t>(five));
        EXPECT_EQ(summary.count, 8u);
    });
}

// Negative numbers and NaN pass through the constructors unchanged, so code that compares against
// these members must allow for them. NaN needs isnan because it is unequal even to itself.
TEST(Exfiltration, ArgumentsAreStoredAsGiven) {
    EXPECT_EQ(ex::channel_detector::ChannelDetector(0.7).score_threshold, 0.7);
    EXPECT_EQ(ex::volume_monitor::VolumeMonitor(3.0).spike_factor, 3.0);
    EXPECT_EQ(ex::channel_detector::ChannelDetector(-1.5).score_threshold, -1.5);
    EXPECT_EQ(ex::volume_monitor::VolumeMonitor(-2.0).spike_factor, -2.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(ex::channel_detector::ChannelDetector(nan).score_threshold));
    EXPECT_TRUE(std::isnan(ex::volume_monitor::VolumeMonitor(nan).spike_factor));
}

}  // namespace
