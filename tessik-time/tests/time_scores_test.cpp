// The two time reports' means, which differ only in what they answer for no inputs, and the
// validator's stored argument.
#include "tessik_time/ntp_monitor.hpp"
#include "tessik_time/timestamp_validator.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace tl = tessik_time;
namespace kit = tessik_core::kit;

// Scores plain numbers with the module's own compute: each value becomes an input named "sample",
// and the compute is called inside the computation's read access.
template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("sample", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

TEST(TimeScores, MeansAndTheirEmptyValues) {
    const tl::ntp_monitor::NtpMonitor ntp;
    const tl::timestamp_validator::TimestampValidator validator(1000);
    EXPECT_EQ(score(ntp, {}), 100.0);
    EXPECT_EQ(score(validator, {}), 0.0);
    // Exact comparison works here because (1 + 3) / 2 = 2 has no rounding.
    EXPECT_EQ(score(ntp, {1.0, 3.0}), 2.0);
    EXPECT_EQ(score(validator, {1.0, 3.0}), 2.0);
}

TEST(TimestampValidator, KeepsItsArgumentUnchanged) {
    // Zero and 2^64 - 1 are the ends of the range, so clamping or replacing zero by a default
    // would fail here.
    for (const std::uint64_t given : {std::uint64_t{1000}, std::uint64_t{0}, ~std::uint64_t{0}}) {
        EXPECT_EQ(tl::timestamp_validator::TimestampValidator(given).max_skew_ms, given);
    }
}

}  // namespace
