#pragma once
// Checks that PLC programs are the ones that were approved.
#include <cstdint>

namespace tessik_ot::plc_integrity {

struct PlcReport {
    std::uint64_t controllers = 0;
    std::uint64_t mismatches = 0;
    double intact = 0.0;
    std::int64_t generated_at = 0;
};

}  // namespace tessik_ot::plc_integrity
