#pragma once
// Watches open sources for exposed staff details and credentials.
#include <cstdint>
#include <string>

#include "tessik_soceng/types.hpp"

namespace tessik_soceng::osint_monitor {

struct OsintItem {
    std::string source;
    std::string subject;
    std::string excerpt;
    std::int64_t found_at = 0;
    std::uint64_t exposure = 0;
};

struct OsintReport {
    std::uint64_t items = 0;
    std::uint64_t high_exposure = 0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_soceng::osint_monitor
