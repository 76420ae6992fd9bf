#pragma once
// Turns security findings into tickets in the team's tracker and follows them.
#include <cstdint>
#include <optional>
#include <string>

namespace tessik_ops::ticket_integrator {

enum class TicketStatus : std::uint8_t { Open, InProgress, Resolved, Closed };

struct SecurityTicket {
    std::string summary;
    std::optional<std::string> assignee;
    std::uint64_t number = 0;
    std::uint8_t priority = 0;
    std::int64_t opened_at = 0;
};

}  // namespace tessik_ops::ticket_integrator
