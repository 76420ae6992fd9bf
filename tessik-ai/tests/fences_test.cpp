// The sandbox, shadow-AI, plugin, probe, protocol and key monitors: the score and smoothing the two
// report modules share, and the holders the other four build with their own sizes.
#include "tessik_ai/api_key_monitor.hpp"
#include "tessik_ai/capability_probe_detector.hpp"
#include "tessik_ai/cross_plugin_data_fence.hpp"
#include "tessik_ai/local_sandbox.hpp"
#include "tessik_ai/mcp_protocol_security.hpp"
#include "tessik_ai/shadow_ai_detector.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

namespace {

namespace kit = tessik_core::kit;
using tessik_ai::capability_probe_detector::CapabilityProbeDetector;
using tessik_ai::cross_plugin_data_fence::CrossPluginDataFence;
using tessik_ai::local_sandbox::LocalSandbox;
using tessik_ai::mcp_protocol_security::McpProtocolSecurity;
using tessik_ai::shadow_ai_detector::ShadowAiDetector;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The score as the module's computation holds it.
template <typename M>
double stored_score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("run", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

// The stream's fold applied to `acc`, one batch after another.
template <typename M>
double stored_fold(const M& m, double acc, const std::vector<std::vector<double>>& batches) {
    const auto fold = m.stream.read([](const auto& s) { return s.reducer(); });
    for (const auto& b : batches) fold(acc, std::span<const double>(b));
    return acc;
}

template <typename M>
class WorkloadReportTest : public ::testing::Test {};
using WorkloadModules = ::testing::Types<LocalSandbox, ShadowAiDetector>;
TYPED_TEST_SUITE(WorkloadReportTest, WorkloadModules);

TYPED_TEST(WorkloadReportTest, ScoresTheShareAboveOneHalf) {
    const TypeParam m;
    struct Case {
        std::vector<double> values;
        double expected;
    };
    const std::vector<Case> cases{
        {{0.4, 0.6}, 50.0},
        {{0.5}, 0.0},  // one half itself does not count
        {{}, 0.0},
        {{kNaN, 0.9}, 50.0},
        {{0.51, 0.7, 1.0, 0.0}, 75.0},
    };
    for (const auto& c : cases) EXPECT_EQ(stored_score(m, c.values), c.expected) << ::testing::PrintToString(c.values);
}

TYPED_TEST(WorkloadReportTest, SmoothsWithATenthOfEachValue) {
    const TypeParam m;
    EXPECT_DOUBLE_EQ(stored_fold(m, 0.0, {{1.0}}), 0.1);
    EXPECT_DOUBLE_EQ(stored_fold(m, 0.0, {{1.0}, {1.0}}), 0.19);
    EXPECT_EQ(stored_fold(m, 0.25, {{}}), 0.25);
    m.stream.read([](const auto& s) {
        EXPECT_EQ(s.batch_size(), 128u);
        EXPECT_EQ(s.accumulated(), 0.0);
    });
    m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 10'000u);
        EXPECT_FALSE(p.max_age().has_value());
    });
    EXPECT_TRUE(m.dedup.has_value());
    EXPECT_TRUE(m.compressed.has_value());
}

template <typename M>
void expect_tracked_and_history(const M& m) {
    m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 5'000u);
        EXPECT_EQ(p.entries().capacity(), 5'000u);
        EXPECT_FALSE(p.max_age().has_value());
    });
    m.history.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 8u);
        EXPECT_EQ(h.level_capacity(), 64u);
        EXPECT_FALSE(h.merge().has_value());
    });
    m.matrix.read([](const auto& x) { EXPECT_EQ(x.default_value(), 0.0); });
}

TEST(PluginFences, DataFenceHoldsItsQueue) {
    const CrossPluginDataFence m;
    expect_tracked_and_history(m);
    m.flows.read([](const auto& q) {
        EXPECT_EQ(q.capacity(), 10'000u);
        EXPECT_EQ(q.reserved(), 0u);  // the room is taken at the first flow
        EXPECT_TRUE(q.empty());
    });
    m.diffs.read([](const auto& d) {
        EXPECT_EQ(d.snapshot_interval(), 64u);
        EXPECT_TRUE(d.auto_snapshot());
    });
    EXPECT_TRUE(m.rules.copy().empty());
}

TEST(PluginFences, ProbeDetectorHolders) {
    const CapabilityProbeDetector m;
    expect_tracked_and_history(m);
    m.payloads.read([](const auto& d) {
        EXPECT_EQ(d.capacity(), 5'000u);
        EXPECT_EQ(d.total_inserts(), 0u);
    });
    EXPECT_TRUE(m.sessions.copy().empty());
}

TEST(PluginFences, ProtocolHoldersStartEmpty) {
    const McpProtocolSecurity m;
    EXPECT_EQ(m.counters, kit::Counters<9>{});
    EXPECT_TRUE(m.server_tools.copy().empty());
}

template <typename M>
class FenceAlertsTest : public ::testing::Test {};
using FenceModules = ::testing::Types<LocalSandbox, ShadowAiDetector, CrossPluginDataFence, CapabilityProbeDetector,
                                      McpProtocolSecurity, tessik_ai::api_key_monitor::ApiKeyMonitor>;
TYPED_TEST_SUITE(FenceAlertsTest, FenceModules);

TYPED_TEST(FenceAlertsTest, FreshModuleHasNoAlertsAndNoAccounting) {
    const TypeParam m;
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_EQ(m.metrics, nullptr);
    EXPECT_TRUE(m.enabled);
    EXPECT_EQ(m.cache.name(), "");

    auto accounting = tessik_core::MemoryMetrics::create(64 * tessik_core::metrics::MiB);
    TypeParam attached;
    attached.with_metrics(accounting);
    EXPECT_EQ(attached.metrics, accounting);
    EXPECT_TRUE(attached.cache.has_metrics());
}

}  // namespace
