#pragma once
// What the AI modules' pruning maps remember of a subject: who, what and where, with when it was
// first and last seen and how often.
#include <cstdint>
#include <string>

namespace tessik_ai {

struct TrackedRecord {
    std::string subject;
    std::string kind;
    std::string detail;
    std::int64_t first_seen = 0;
    std::int64_t last_seen = 0;
    std::uint64_t hits = 0;
};

}  // namespace tessik_ai
