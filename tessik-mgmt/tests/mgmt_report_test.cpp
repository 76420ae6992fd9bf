// The management modules: the three shared scores, the health monitor's stream starting at full
// health, and the holders' sizes.
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <vector>

#include "tessik_mgmt/alert_feed.hpp"
#include "tessik_mgmt/api_gateway.hpp"
#include "tessik_mgmt/config_manager.hpp"
#include "tessik_mgmt/device_inventory.hpp"
#include "tessik_mgmt/health_monitor.hpp"
#include "tessik_mgmt/update_manager.hpp"

namespace {

namespace kit = tessik_core::kit;
using namespace tessik_mgmt;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs the module's own score function, fetched through its computation holder, on inputs that
// share one key. The module is const and nothing is recorded in it.
template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("service", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

// Folds the batch into a copy of the running value, so the module's stream stays as constructed
// and a second call starts from the same point.
template <typename M>
double smoothed_after(const M& m, const std::vector<double>& batch) {
    return m.stream.read([&](const auto& s) {
        double acc = s.accumulated();
        s.reducer()(acc, std::span<const double>(batch));
        return acc;
    });
}

TEST(MgmtScores, EachPairSharesOneScore) {
    const health_monitor::HealthMonitor health;
    const config_manager::ConfigManager config;
    const alert_feed::AlertFeed feed;
    const api_gateway::ApiGateway gateway;
    const device_inventory::DeviceInventory inventory;
    const update_manager::UpdateManager updates;
    EXPECT_EQ(score(health, {}), 100.0);
    EXPECT_EQ(score(config, {}), 100.0);
    EXPECT_EQ(score(feed, {}), 0.0);
    EXPECT_EQ(score(gateway, {}), 0.0);
    EXPECT_EQ(score(health, {1.0, 2.0}), 1.5);
    EXPECT_EQ(score(inventory, {0.5, 0.6}), 50.0);  // one half itself does not count
    // NaN is not above 0.5 but still counts towards the total, so one input of two gives 50.
    EXPECT_EQ(score(updates, {kNaN, 0.9}), 50.0);
    EXPECT_EQ(score(inventory, {}), 0.0);
}

TEST(MgmtScores, HistoryAndPruningLimits) {
    const health_monitor::HealthMonitor health;
    const config_manager::ConfigManager config;
    const alert_feed::AlertFeed feed;
    const update_manager::UpdateManager updates;
    const auto limit = [](const auto& c) { return c.max_inputs(); };
    // The history_limit of the module's params comes back as max_inputs.
    EXPECT_EQ(health.computation.read(limit), 2'048u);
    EXPECT_EQ(config.computation.read(limit), 2'048u);
    EXPECT_EQ(feed.computation.read(limit), 4'096u);
    const auto entries = [](const auto& p) { return p.max_entries(); };
    EXPECT_EQ(health.pruned.read(entries), 10'000u);
    EXPECT_EQ(config.pruned.read(entries), 20'000u);
    // The cache capacity of this module is 1,000, yet its pruning map takes 10,000: the two limits
    // are set apart.
    EXPECT_EQ(updates.pruned.read(entries), 10'000u);
}

TEST(HealthMonitor, StreamStartsAtFullHealth) {
    const health_monitor::HealthMonitor health;
    health.stream.read([](const auto& s) { EXPECT_EQ(s.accumulated(), 100.0); });
    // One sample of 0 against a running value of 100: 0.9 * 100 + 0.1 * 0 = 90.
    EXPECT_DOUBLE_EQ(smoothed_after(health, {0.0}), 90.0);
    const device_inventory::DeviceInventory inventory;
    inventory.stream.read([](const auto& s) { EXPECT_EQ(s.accumulated(), 0.0); });
    // Samples are folded one by one: 0 becomes 0.1, then 0.9 * 0.1 + 0.1 = 0.19. Averaging the
    // batch first would give 0.1.
    EXPECT_DOUBLE_EQ(smoothed_after(inventory, {1.0, 1.0}), 0.19);
    // An empty batch leaves the running value untouched, hence the exact comparison.
    EXPECT_EQ(smoothed_after(inventory, {}), 0.0);
}

}  // namespace
