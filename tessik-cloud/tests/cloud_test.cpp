// The IAM auditor: its private accounting, its flag, its integer mean and its holders.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tessik_cloud/iam_auditor.hpp"

namespace {

namespace kit = tessik_core::kit;
using tessik_cloud::iam_auditor::IamAuditor;
using tessik_core::metrics::MiB;

// Asks only whether the call would compile; nothing is run.
template <typename M>
concept TakesAccounting = requires(M& m) { m.with_metrics(tessik_core::MetricsHandle{}); };

// Wraps each value as an input with the same label, then runs the auditor's own compute function
// while holding read access to `computation`.
std::uint32_t integer_mean(const IamAuditor& m, const std::vector<std::uint32_t>& values) {
    std::vector<kit::compute::IntegerInput> in;
    for (auto v : values) in.emplace_back("policy", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

// The total budget is 64 MiB, while the four components add up to 16 + 8 + 8 + 4 = 36 MiB, or
// 37,748,736 bytes. The two figures are checked separately because the total is not the sum of the
// parts.
TEST(IamAuditor, KeepsItsOwnAccountingAndNoSharedOne) {
    static_assert(!kit::HasComponents<IamAuditor>, "a `components` table would give it with_metrics");
    static_assert(!TakesAccounting<IamAuditor>);
    const IamAuditor m(true);
    ASSERT_TRUE(m.metrics);
    const auto report = m.metrics->report();
    EXPECT_EQ(report.total_budget, 67'108'864u);
    EXPECT_EQ(report.total_used, 0u);
    std::set<std::pair<std::string, std::uint64_t>> got;
    std::uint64_t budgets = 0;
    for (const auto& c : report.components) {
        got.emplace(c.name, c.budget);
        budgets += c.budget;
        EXPECT_EQ(c.current, 0u);
    }
    // Comparing as sets ignores registration order. A repeated component would vanish in the set,
    // but the summed budgets would still show it.
    EXPECT_EQ(got, (std::set<std::pair<std::string, std::uint64_t>>{
                       {"iam_policies", 16 * MiB}, {"iam_findings", 8 * MiB}, {"iam_cache", 8 * MiB}, {"iam_diffs", 4 * MiB}}));
    EXPECT_EQ(budgets, 37'748'736u);
    EXPECT_EQ(m.cache.name(), "");
    EXPECT_FALSE(m.cache.has_metrics());
    EXPECT_TRUE(m.alerts().empty());
    // Each auditor has an accounting of its own.
    const IamAuditor other(true);
    EXPECT_NE(other.metrics, m.metrics);
}

// A disabled auditor is still fully built: it registers the same number of components and has the
// same hot cache capacity as an enabled one.
TEST(IamAuditor, TheFlagIsOnlyTheEnabledFlag) {
    const IamAuditor on(true);
    const IamAuditor off(false);
    EXPECT_TRUE(on.enabled);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.metrics->report().components.size(), 4u);
    EXPECT_EQ(off.cache.hot_capacity(), on.cache.hot_capacity());
}

// For 5 and 6 the sum is 11, and 11 / 2 is cut to 5. Two maximum values add up to 8,589,934,590,
// which a 32-bit sum would wrap to 4,294,967,294 and halve to 2,147,483,647, so the last case
// needs a wider sum. An empty input must give 0 rather than divide by zero.
TEST(IamAuditor, IntegerMeanRoundsDownWithoutOverflow) {
    const IamAuditor m(true);
    constexpr auto max = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(integer_mean(m, {5, 6}), 5u);
    EXPECT_EQ(integer_mean(m, {7}), 7u);
    EXPECT_EQ(integer_mean(m, {}), 0u);
    EXPECT_EQ(integer_mean(m, {max, max}), 4'294'967'295u);
}

// Pins the sizes the auditor gives its holders, so a changed setting fails here. Six levels of 64
// give the checkpoints 384 places, and `pruned` has an entry limit but no age limit.
TEST(IamAuditor, HoldersAndTheirSizes) {
    const IamAuditor m(true);
    m.computation.read([](const auto& c) { EXPECT_EQ(c.max_inputs(), 4'096u); });
    m.checkpoints.read([](const auto& h) {
        EXPECT_EQ(h.level_count(), 6u);
        EXPECT_EQ(h.level_capacity(), 64u);
    });
    m.codec.read([](const auto& c) {
        EXPECT_EQ(c.k(), 256u);
        EXPECT_EQ(c.dim(), 16u);
    });
    m.pruned.read([](const auto& p) {
        EXPECT_EQ(p.max_entries(), 8'192u);
        EXPECT_FALSE(p.max_age().has_value());
    });
    m.diffs.read([](const auto& d) { EXPECT_EQ(d.snapshot_interval(), 64u); });
}

}  // namespace
