// The status tables and the ticket cache's numeric key.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "tessik_ops/runbook_engine.hpp"
#include "tessik_ops/ticket_integrator.hpp"

namespace {

namespace kit = tessik_core::kit;
using namespace tessik_ops;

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
