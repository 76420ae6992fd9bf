#pragma once
// Holds messages taken out of delivery until they are released or deleted.
#include <cstdint>
#include <string>
#include <vector>

#include "tessik_email/types.hpp"

namespace tessik_email::quarantine {

struct QuarantinedEmail {
    std::string message_id;
    std::string sender;
    std::string subject;
    std::string reason;
    std::vector<std::string> recipients;
    std::int64_t quarantined_at = 0;
    std::uint64_t size_bytes = 0;
};

struct QuarantineReport {
    std::uint64_t held = 0;
    std::uint64_t released = 0;
    std::uint64_t deleted = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_email::quarantine
