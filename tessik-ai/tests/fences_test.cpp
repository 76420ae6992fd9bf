// The sandbox, shadow-AI, plugin, probe, protocol and key monitors: the holders the last four build
// with their own sizes, and an empty alert list on all six. (The two report modules' holders go
// through the holder check of the AI domain test.)
#include "tessik_ai/api_key_monitor.hpp"
#include "tessik_ai/capability_probe_detector.hpp"
#include "tessik_ai/cross_plugin_data_fence.hpp"
#include "tessik_ai/local_sandbox.hpp"
#include "tessik_ai/mcp_protocol_security.hpp"
#include "tessik_ai/shadow_ai_detector.hpp"

#include <gtest/gtest.h>

namespace {

namespace kit = tessik_core::kit;
using tessik_ai::capability_probe_detector::CapabilityProbeDetector;
using tessik_ai::cross_plugin_data_fence::CrossPluginDataFence;
using tessik_ai::local_sandbox::LocalSandbox;
using tessik_ai::mcp_protocol_security::McpProtocolSecurity;
using tessik_ai::shadow_ai_detector::ShadowAiDetector;

// Builds fresh monitors and checks the sizes, defaults and emptiness of their holders, looking
// inside through read callbacks or copies. The data fence and the probe detector share three
// holders, which one helper template checks for any type with pruned, history and matrix members.
// Their remaining holders are checked in their own tests. A typed test then repeats the alert,
// metrics and cache checks for six module types.
template <typename M>
void expect_tracked_and_history(const M& m) {
    m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 5'000u);
        EXPECT_EQ(p.entries().capacity(), 5'000u);
        // With no age set, the entry limit above is the one bound this holder starts with.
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
// The type list has to be registered before the TYPED_TEST that uses it. A module added to
// FenceModules gets the whole test below without further code.
TYPED_TEST_SUITE(FenceAlertsTest, FenceModules);

TYPED_TEST(FenceAlertsTest, FreshModuleHasNoAlertsAndNoAccounting) {
    const TypeParam m;
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_EQ(m.metrics, nullptr);
    EXPECT_TRUE(m.enabled);
    EXPECT_EQ(m.cache.name(), "");

    // The handle is kept in a local so it can be compared after the call. Attaching must do two
    // things, store the same handle in the module and pass it on to the cache, and the last two
    // expectations check one each. A second object is used because the first is const and must
    // keep its null metrics.
    auto accounting = tessik_core::MemoryMetrics::create(64 * tessik_core::metrics::MiB);
    TypeParam attached;
    attached.with_metrics(accounting);
    EXPECT_EQ(attached.metrics, accounting);
    EXPECT_TRUE(attached.cache.has_metrics());
}

}  // namespace
