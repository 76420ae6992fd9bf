#pragma once
// The SIEM library's alert record. The library has no severity: its modules are held, and no SIEM
// alert is ever turned into a dashboard alert.
#include <cstdint>
#include <string>
#include <vector>

namespace tessik_siem::types {

struct SiemAlert {
    std::string rule;
    std::string title;
    std::string details;
    std::string source;
    std::vector<std::string> event_ids;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t event_count = 0;

    friend bool operator==(const SiemAlert&, const SiemAlert&) = default;
};

}  // namespace tessik_siem::types
