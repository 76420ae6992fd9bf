#pragma once
// Turns security findings into tickets in the team's tracker and follows them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/enum_table.hpp>
#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ops/types.hpp"

namespace tessik_ops::ticket_integrator {
namespace kit = tessik_core::kit;
using namespace kit::literals;

enum class TicketStatus : std::uint8_t { Open, InProgress, Resolved, Closed };
inline constexpr auto kTicketStatuses = kit::enum_table<TicketStatus>({
    {TicketStatus::Open, "Open"},
    {TicketStatus::InProgress, "InProgress"},
    {TicketStatus::Resolved, "Resolved"},
    {TicketStatus::Closed, "Closed"},
});

struct SecurityTicket {
    std::string summary;
    std::optional<std::string> assignee;
    std::uint64_t number = 0;
    std::uint8_t priority = 0;
    std::int64_t opened_at = 0;
};

// Keyed by ticket number, not by text.
struct TicketIntegrator : kit::SmallEngine<TicketIntegrator, types::OpsAlert, std::uint64_t, TicketStatus> {
    static constexpr auto components = kit::components({{"ticket_integrator", 2_MiB}});
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Locked<std::vector<SecurityTicket>> tickets;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ops::ticket_integrator
