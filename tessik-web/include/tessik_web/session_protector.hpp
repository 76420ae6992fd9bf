#pragma once
// Guards web sessions against hijacking and fixation.
#include <cstdint>
#include <string>

#include "tessik_web/types.hpp"

namespace tessik_web::session_protector {

struct SessionInfo {
    std::string user;
    std::string client_address;
    std::string user_agent;
    std::int64_t created_at = 0;
    std::int64_t last_seen = 0;
    std::uint64_t requests = 0;
};

struct SessionReport {
    std::uint64_t sessions = 0;
    std::uint64_t hijack_suspects = 0;
    double risk = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_web::session_protector
