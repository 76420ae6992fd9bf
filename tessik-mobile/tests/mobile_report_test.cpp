// The five mobile modules' shared score and smoothing, and where they differ.
#include <gtest/gtest.h>

#include <span>
#include <type_traits>
#include <vector>

#include "tessik_mobile/app_permission_auditor.hpp"
#include "tessik_mobile/mdm_lite.hpp"
#include "tessik_mobile/network_traffic_monitor.hpp"
#include "tessik_mobile/rogue_app_store.hpp"
#include "tessik_mobile/sim_swap_detector.hpp"

namespace {

namespace kit = tessik_core::kit;
using namespace tessik_mobile;

// Applies the module's own score function to inputs that share one key, without recording them in
// the module.
template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("device", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

template <typename M>
class MobileReportTest : public ::testing::Test {};
using MobileModules = ::testing::Types<app_permission_auditor::AppPermissionAuditor,
                                       network_traffic_monitor::NetworkTrafficMonitor, mdm_lite::MdmLite,
                                       rogue_app_store::RogueAppStore, sim_swap_detector::SimSwapDetector>;
// Instantiates the test below once per listed module, so a new module is covered only after it
// joins MobileModules.
TYPED_TEST_SUITE(MobileReportTest, MobileModules);

TYPED_TEST(MobileReportTest, MeanAndSmoothing) {
    const TypeParam m;
    EXPECT_EQ(score(m, {1.0, 2.0}), 1.5);
    // MdmLite alone replaces the shared mean with one that gives 100 for no input.
    const bool mdm = std::is_same_v<TypeParam, mdm_lite::MdmLite>;
    EXPECT_EQ(score(m, {}), mdm ? 100.0 : 0.0);
    auto fold = m.stream.read([](const auto& s) {
        // No mobile module sets a batch size or history limit, so this 128 and the 4,096 below are
        // the kit's defaults.
        EXPECT_EQ(s.batch_size(), 128u);
        EXPECT_EQ(s.accumulated(), 0.0);
        // Returned by value, so the fold can be used after the read has ended.
        return s.reducer();
    });
    double acc = 0.0;
    const std::vector<double> batch{1.0, 1.0};
    fold(acc, std::span<const double>(batch));
    // 0 becomes 0.1, then 0.9 * 0.1 + 0.1 = 0.19.
    EXPECT_DOUBLE_EQ(acc, 0.19);
    m.computation.read([](const auto& c) { EXPECT_EQ(c.max_inputs(), 4'096u); });
    const bool traffic = std::is_same_v<TypeParam, network_traffic_monitor::NetworkTrafficMonitor>;
    m.pruned.read([&](const auto& p) { EXPECT_EQ(p.max_entries(), traffic ? 10'000u : 20'000u); });
}

}  // namespace
