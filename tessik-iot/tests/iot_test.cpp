// The IoT modules: the two report modules' scores, and the numbers the small modules keep.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tessik_iot/anomaly_detector.hpp"
#include "tessik_iot/device_auth.hpp"
#include "tessik_iot/device_registry.hpp"
#include "tessik_iot/protocol_analyzer.hpp"

namespace {

namespace kit = tessik_core::kit;
using namespace tessik_iot;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("device", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

TEST(IotReports, RegistryMeansAndAuthShares) {
    const device_registry::DeviceRegistry registry;
    const device_auth::DeviceAuth auth;
    EXPECT_EQ(score(registry, {1.0, 2.0}), 1.5);
    EXPECT_EQ(score(registry, {}), 0.0);
    EXPECT_EQ(score(auth, {0.5, 0.6, 0.9, kNaN}), 50.0);
    EXPECT_EQ(score(auth, {}), 0.0);
    const auto unaged_limit = [](const auto& p) { return p.max_age() ? 0 : p.max_entries(); };
    EXPECT_EQ(registry.pruned.read(unaged_limit), 10'000u);
    EXPECT_EQ(auth.pruned.read(unaged_limit), 10'000u);
    EXPECT_TRUE(registry.devices.copy().empty());
}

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
    types::IoTAlert a{"c", "t", "d", {std::string("note")}, 7, types::Severity::High};
    EXPECT_EQ(a.notes[0], "note");
    EXPECT_EQ(severity_name(a.severity), "High");
}

}  // namespace
