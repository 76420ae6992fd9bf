// The runtime monitor keeps its threshold, whatever it is, and its two limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tessik_container/runtime_monitor.hpp"

namespace {

using tessik_container::runtime_monitor::RuntimeMonitor;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RuntimeMonitor, KeepsItsThresholdAndLimits) {
    const RuntimeMonitor m(0.9);
    EXPECT_EQ(m.threshold, 0.9);
    EXPECT_EQ(m.memory_limit_bytes, 4'294'967'296u);
    EXPECT_EQ(m.process_limit, 500u);
    EXPECT_TRUE(std::isnan(RuntimeMonitor(kNaN).threshold));
    EXPECT_EQ(RuntimeMonitor(-3.0).threshold, -3.0);
}

}  // namespace
