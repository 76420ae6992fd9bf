#pragma once
// The small engine the decoy modules share: a text cache of 10,000 entries beside their own
// tables, and two counters.
#include <cstddef>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_deception/types.hpp"

namespace tessik_deception::decoy_engine {
namespace kit = tessik_core::kit;

template <typename Self, typename V>
struct DecoyEngine : kit::SmallEngine<Self, types::DeceptionAlert, std::string, V> {
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Counters<2> counters{};
};

}  // namespace tessik_deception::decoy_engine
