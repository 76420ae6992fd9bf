#pragma once
// What the PLC integrity monitor and the safety validator keep of each controller.
#include <cstdint>
#include <string>

namespace tessik_ot::controller_records {

struct Controller {
    std::string id;
    std::string vendor;
    std::string program_digest;
    std::uint64_t changes = 0;
    std::int64_t verified_at = 0;
};

struct ControllerTally {
    std::uint64_t scans = 0;
    std::uint64_t mismatches = 0;
    std::uint64_t trips = 0;
    std::int64_t last_mismatch = 0;
};

}  // namespace tessik_ot::controller_records
