#pragma once
// Small records and holders that several agent modules keep alike.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <tessik_core/kit/holders.hpp>

#include "tessik_ai/guard_holders.hpp"

namespace tessik_ai::agent_holders {

namespace kit = tessik_core::kit;

// A series of values per key with a running figure beside it (a total, a last value).
struct ValueSeries {
    std::vector<std::uint64_t> values;
    std::uint64_t total = 0;

    friend bool operator==(const ValueSeries&, const ValueSeries&) = default;
};

// (timestamp, count)
using TimedCount = std::pair<std::int64_t, std::uint64_t>;

// A history of step counts.
using StepHistory = guard_holders::EightLevelHistory<std::uint64_t>;

}  // namespace tessik_ai::agent_holders
