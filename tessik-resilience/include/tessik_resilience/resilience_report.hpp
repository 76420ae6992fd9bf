#pragma once
// What the resilience modules share: the report skeleton over a text cache, maps that count per
// text; their checkpoints are the kit's report figures.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_resilience/types.hpp"

namespace tessik_resilience::resilience_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Report>
using ResilienceReport = kit::Report<Self, types::ResilienceAlert, std::string, V, Report>;

using CountMap = kit::Locked<kit::Map<std::string, std::uint64_t>>;

}  // namespace tessik_resilience::resilience_report
