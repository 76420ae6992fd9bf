// The operations modules: the two report modules' shares and limits, the status tables and the
// ticket cache's numeric key.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "tessik_ops/runbook_engine.hpp"
#include "tessik_ops/sla_tracker.hpp"
#include "tessik_ops/ticket_integrator.hpp"

namespace {

namespace kit = tessik_core::kit;
using namespace tessik_ops;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename M>
double score(const M& m, const std::vector<double>& values) {
    std::vector<kit::compute::Input> in;
    for (double v : values) in.emplace_back("ticket", v);
    return m.computation.read([&](const auto& c) { return (*c.compute())(in); });
}

TEST(OpsReports, SharesAboveOneHalfDifferOnlyWhenEmpty) {
    const runbook_engine::RunbookEngine runbooks;
    const sla_tracker::SlaTracker sla;
    EXPECT_EQ(score(runbooks, {}), 0.0);
    EXPECT_EQ(score(sla, {}), 100.0);
    EXPECT_EQ(score(runbooks, {0.5, 0.6, 0.9, kNaN}), 50.0);
    EXPECT_EQ(score(sla, {0.5, 0.6, 0.9, kNaN}), 50.0);
    const auto entries = [](const auto& p) { return p.max_entries(); };
    EXPECT_EQ(runbooks.pruned.read(entries), 10'000u);
    EXPECT_EQ(sla.pruned.read(entries), 20'000u);
}

TEST(OpsStatuses, TablesNameEveryValue) {
    EXPECT_EQ(runbook_engine::kRunbookStatuses.size(), 5u);
    EXPECT_EQ(runbook_engine::kRunbookStatuses.name(runbook_engine::RunbookStatus::Pending), "Pending");
    EXPECT_EQ(runbook_engine::kRunbookStatuses.name(runbook_engine::RunbookStatus::Cancelled), "Cancelled");
    EXPECT_EQ(ticket_integrator::kTicketStatuses.size(), 4u);
    EXPECT_EQ(ticket_integrator::kTicketStatuses.name(ticket_integrator::TicketStatus::Open), "Open");
    EXPECT_EQ(ticket_integrator::kTicketStatuses.name(ticket_integrator::TicketStatus::Closed), "Closed");
}

TEST(TicketIntegrator, CacheIsKeyedByTicketNumber) {
    using Cache = decltype(ticket_integrator::TicketIntegrator::cache);
    static_assert(std::is_same_v<Cache, kit::Cache<std::uint64_t, ticket_integrator::TicketStatus>>);
    const ticket_integrator::TicketIntegrator m;
    EXPECT_TRUE(m.tickets.copy().empty());
}

}  // namespace
