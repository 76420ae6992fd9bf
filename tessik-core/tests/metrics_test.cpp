#include "tessik_core/metrics.hpp"

#include <limits>

#include <gtest/gtest.h>

using tessik_core::MemoryMetrics;
using namespace tessik_core::error;

namespace {

template <typename E>
const E& error_of(const std::expected<void, TessikError>& r) {
    EXPECT_FALSE(r.has_value());
    return std::get<E>(r.error());
}

TEST(MemoryMetrics, ComponentBudgetIsInclusiveAndOverBudgetStillCounts) {
    auto m = MemoryMetrics::create(1000);
    m->register_component("ids", 100);
    EXPECT_TRUE(m->record_allocation("ids", 100).has_value());
    auto r = m->record_allocation("ids", 1);
    const auto& e = error_of<ComponentBudgetExceeded>(r);
    EXPECT_EQ(e.component, "ids");
    EXPECT_EQ(e.current, 101u);
    EXPECT_EQ(e.budget, 100u);
    const auto c = m->report().components.at(0);
    EXPECT_EQ(c.current, 101u);
    EXPECT_EQ(c.peak, 101u);
    EXPECT_EQ(c.allocations, 2u);
    EXPECT_EQ(c.violations, 1u);
    // The over-budget bytes are in the running total too, so releasing them balances it.
    EXPECT_EQ(m->total_used(), 101u);
    m->record_deallocation("ids", 101);
    EXPECT_EQ(m->total_used(), 0u);
}

TEST(MemoryMetrics, ComponentErrorWinsOverTotalError) {
    auto m = MemoryMetrics::create(10);
    m->register_component("c", 5);
    auto r = m->record_allocation("c", 20);
    EXPECT_EQ(error_of<ComponentBudgetExceeded>(r).current, 20u);
    EXPECT_EQ(m->total_used(), 20u);
}

TEST(MemoryMetrics, TotalBudgetExactIsSuccessAndOverReportsUsedAfterAddition) {
    auto m = MemoryMetrics::create(100);
    EXPECT_TRUE(m->record_allocation("unregistered", 100).has_value());
    auto r = m->record_allocation("unregistered", 1);
    const auto& e = error_of<TotalBudgetExceeded>(r);
    EXPECT_EQ(e.used, 101u);
    EXPECT_EQ(e.budget, 100u);
    EXPECT_EQ(m->total_used(), 101u);
    EXPECT_EQ(m->component_count(), 0u);  // unknown names are not entered
}

TEST(MemoryMetrics, CountersSaturateAndReleasesClampAtZero) {
    auto m = MemoryMetrics::create(std::numeric_limits<std::uint64_t>::max());
    m->register_component("c", 10);
    (void)m->record_allocation("c", std::numeric_limits<std::uint64_t>::max());
    auto r = m->record_allocation("c", 5);
    EXPECT_EQ(error_of<ComponentBudgetExceeded>(r).current, std::numeric_limits<std::uint64_t>::max());
    m->record_deallocation("c", 1);
    m->register_component("d", 10);
    (void)m->record_allocation("d", 3);
    m->record_deallocation("d", 7);
    m->record_deallocation("nobody", std::numeric_limits<std::uint64_t>::max());
    const auto report = m->report();
    EXPECT_EQ(report.total_used, 0u);
    for (const auto& c : report.components) {
        if (c.name == "d") {
            EXPECT_EQ(c.current, 0u);
            EXPECT_EQ(c.peak, 3u);
        }
    }
}

TEST(MemoryMetrics, ReRegistrationResetsCountersButNotTheTotal) {
    auto m = MemoryMetrics::create(1000);
    m->register_component("x", 10);
    (void)m->record_allocation("x", 50);
    m->register_component("x", 99);
    const auto report = m->report();
    ASSERT_EQ(report.components.size(), 1u);
    EXPECT_EQ(report.components[0], (tessik_core::metrics::ComponentMemoryBound{"x", 99, 0, 0, 0, 0}));
    EXPECT_EQ(report.total_used, 50u);
}

TEST(MemoryMetrics, ReportSortsByCurrentAndWarnsWithExcessPercentage) {
    auto m = MemoryMetrics::create(0);
    struct Case { const char* name; std::uint64_t budget, used; };
    const Case cases[] = {{"small", 2097152, 2097153}, {"ids", 33554432, 41943040}, {"mid", 2097152, 3000000},
                          {"zero", 0, 7}, {"fine", 100, 100}};
    for (const auto& c : cases) {
        m->register_component(c.name, c.budget);
        (void)m->record_allocation(c.name, c.used);
    }
    const auto report = m->report();
    std::vector<std::string> order;
    for (const auto& c : report.components) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"ids", "mid", "small", "fine", "zero"}));
    EXPECT_EQ(report.warnings, (std::vector<std::string>{
                                   "ids: 41943040 bytes used > 33554432 bytes bound (25.0% over)",
                                   "mid: 3000000 bytes used > 2097152 bytes bound (43.1% over)",
                                   "small: 2097153 bytes used > 2097152 bytes bound (0.0% over)",
                                   "zero: 7 bytes used > 0 bytes bound (inf% over)",
                               }));
    EXPECT_EQ(report.utilization_percent, 0.0);  // a zero total budget
}

TEST(MemoryMetrics, EmptyReportUtilization) {
    auto m = MemoryMetrics::create(200);
    (void)m->record_allocation("none", 50);
    const auto report = m->report();
    EXPECT_TRUE(report.components.empty());
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_DOUBLE_EQ(report.utilization_percent, 25.0);
}

// Taken in whole numbers, a share below one percent would read 0.
TEST(MemoryMetrics, UtilizationIsTheUsedShareOfTheBudgetInFloatingPoint) {
    struct Case { std::uint64_t budget, used; double percent; };
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {200, 1, 0.5},
        {200, 50, 25.0},
        {3, 1, 33.333333333333336},
        {536870912, 1, 1.862645149230957e-7},
        {536870912, 10593, 0.001973100006580353},
        {536870912, 0, 0.0},
        {100, 250, 250.0},  // over the budget is not capped
        {kMax, kMax, 100.0},
        {0, 7, 0.0},
    };
    for (const auto& c : cases) {
        auto m = MemoryMetrics::create(c.budget);
        if (c.used > 0) (void)m->record_allocation("unregistered", c.used);
        EXPECT_DOUBLE_EQ(m->report().utilization_percent, c.percent) << c.used << " of " << c.budget;
    }
}

}  // namespace
