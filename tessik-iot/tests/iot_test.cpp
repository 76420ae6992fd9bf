// The numbers the IoT small modules keep, and the IoT alert's optional text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tessik_iot/anomaly_detector.hpp"
#include "tessik_iot/protocol_analyzer.hpp"

namespace {

namespace kit = tessik_core::kit;
using namespace tessik_iot;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The exact comparison with 0.8 works because the constructor stores the double unchanged. NaN is
// unequal even to itself, so that case needs isnan; clamping or rejecting thresholds in the
// constructor would break it.
TEST(IotSmallModules, KeepTheirNumbers) {
    const anomaly_detector::AnomalyDetector detector(0.8);
    EXPECT_EQ(detector.threshold, 0.8);
    EXPECT_EQ(detector.min_samples, 50u);
    EXPECT_TRUE(std::isnan(anomaly_detector::AnomalyDetector(kNaN).threshold));
    const protocol_analyzer::ProtocolAnalyzer analyzer;
    EXPECT_EQ(analyzer.max_events, 50'000u);
    EXPECT_EQ(analyzer.counters, kit::Counters<1>{});
}

TEST(IotAlert, KeepsOneOptionalTextBesideTheFiveFields) {
    // Initialises by position: the notes come fourth, in their own braces, before the number and
    // the severity, so reordering the alert's fields breaks this line.
    types::IoTAlert a{"c", "t", "d", {std::string("note")}, 7, types::Severity::High};
    EXPECT_EQ(a.notes[0], "note");
    EXPECT_EQ(severity_name(a.severity), "High");
}

}  // namespace
