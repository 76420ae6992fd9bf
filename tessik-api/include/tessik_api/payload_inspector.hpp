#pragma once
// Inspects request payloads for oversized, malformed or injected content.
#include <cstdint>

#include "tessik_api/types.hpp"

namespace tessik_api::payload_inspector {

struct InspectWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t rejected = 0;
    std::uint64_t bytes = 0;
};

}  // namespace tessik_api::payload_inspector
