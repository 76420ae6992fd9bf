// The three micro-segmentation engines as constructed: no accounting until it is handed over, no
// alerts, enabled, and the zero-trust engine's own members. Their holders, computations and folds are
// checked with the other report modules' in the perimeter domain test.
#include "tessik_microseg/lateral_movement_detector.hpp"
#include "tessik_microseg/micro_perimeter.hpp"
#include "tessik_microseg/zero_trust_engine.hpp"

#include <gtest/gtest.h>

namespace {
namespace ms = tessik_microseg;

template <typename M>
void expect_fresh() {
    const M m;
    EXPECT_EQ(m.metrics, nullptr);
    EXPECT_TRUE(m.alerts().empty());
    EXPECT_TRUE(m.enabled);
}

TEST(MicrosegEngines, FreshFromTheirConstructors) {
    expect_fresh<ms::zero_trust_engine::ZeroTrustEngine>();
    expect_fresh<ms::lateral_movement_detector::LateralMovementDetector>();
    expect_fresh<ms::micro_perimeter::MicroPerimeter>();

    const ms::zero_trust_engine::ZeroTrustEngine m;
    EXPECT_EQ(m.policy_version, 1u);
    EXPECT_TRUE(m.policies.copy().empty());
}

}  // namespace
