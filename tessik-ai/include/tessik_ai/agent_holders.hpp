#pragma once
// Small records and holders that several agent modules keep alike.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <tessik_core/kit/holders.hpp>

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

// A history of step counts: 8 levels of 64 checkpoints, no merge.
struct StepHistory : kit::History<std::uint64_t> {
    static constexpr std::uint32_t levels = 8;
    static constexpr std::size_t level_capacity = 64;
    StepHistory() : kit::History<std::uint64_t>(levels, level_capacity) {}
};

}  // namespace tessik_ai::agent_holders
