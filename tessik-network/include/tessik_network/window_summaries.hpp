#pragma once
// The window summaries whose only figure a fold writes is the event count: the count first, then
// further 64-bit fields that no fold touches. Each module names its own instance, so each stays a
// distinct type:
//     using GeoWindowSummary = window_summaries::CountSummary<struct Geo, 2>;
#include <array>
#include <cstddef>
#include <cstdint>

namespace tessik_network::window_summaries {

template <typename Tag, std::size_t Others>
struct CountSummary {
    std::uint64_t count = 0;
    std::array<std::uint64_t, Others> others{};
    friend bool operator==(const CountSummary&, const CountSummary&) = default;
};

}  // namespace tessik_network::window_summaries
