#pragma once
// Inspects request payloads for oversized, malformed or injected content.
#include <cstdint>

#include "tessik_api/api_window.hpp"
#include "tessik_api/types.hpp"

namespace tessik_api::payload_inspector {
namespace kit = tessik_core::kit;

struct InspectWindowSummary {
    std::uint64_t count = 0;  // events
    std::uint64_t rejected = 0;
    std::uint64_t bytes = 0;
};

struct PayloadInspector : api_window::ApiWindow<PayloadInspector, InspectWindowSummary> {};

}  // namespace tessik_api::payload_inspector
