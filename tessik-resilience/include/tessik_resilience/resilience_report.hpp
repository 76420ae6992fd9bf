#pragma once
// What the resilience modules share: the report skeleton over a text cache, maps that count per
// text, and one shape of checkpoint.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_resilience/types.hpp"

namespace tessik_resilience::resilience_report {
namespace kit = tessik_core::kit;

template <typename Self, typename V, typename Report>
using ResilienceReport = kit::Report<Self, types::ResilienceAlert, std::string, V, Report>;

using CountMap = kit::Locked<kit::Map<std::string, std::uint64_t>>;

// One checkpoint: actions taken and how many succeeded.
struct ActionReport {
    std::uint64_t actions = 0;
    std::uint64_t succeeded = 0;
    double score = 0.0;
    std::int64_t generated_at = 0;  // seconds since the Unix epoch, UTC
};

}  // namespace tessik_resilience::resilience_report
