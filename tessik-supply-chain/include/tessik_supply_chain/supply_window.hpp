#pragma once
// The window the five supply-chain modules share: a cache of counts, a summary of counts, and a
// pruning map of 50,000 entries, which each module keeps for its own age. None of them takes the
// accounting.
#include <chrono>
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_supply_chain/types.hpp"

namespace tessik_supply_chain::supply_window {
namespace kit = tessik_core::kit;

// What each window counts: the values folded in, and one further figure of the module's own.
struct Summary {
    std::uint64_t count = 0;
    std::uint64_t flagged = 0;
};
static_assert(sizeof(Summary) == 16);

template <typename Self>
using SupplyWindow =
    kit::Window<Self, types::SupplyChainAlert, std::string, std::uint64_t, Summary, kit::with::Cell<float>>;

constexpr kit::WindowParams params(std::chrono::seconds max_age) {
    return {.cache_capacity = 10'000, .prune_limit = 50'000, .max_age = max_age};
}

}  // namespace tessik_supply_chain::supply_window
