/*
 * Declares a two-way mapping between values and tokens, one map for each direction.
 */
#pragma once
// Swaps sensitive values for opaque tokens and back.
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_data/types.hpp"

namespace tessik_data::tokenizer {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct Tokenizer : kit::SmallEngine<Tokenizer, types::DataAlert, std::string, std::string> {
    static constexpr auto components = kit::components({{"tokenizer", 8_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;

    // A pair belongs in both maps. Code that holds both locks at once must take them in one fixed
    // order to avoid deadlock.
    kit::Locked<kit::Map<std::string, std::string>> token_by_value;
    kit::Locked<kit::Map<std::string, std::string>> value_by_token;
    kit::Counters<1> counters{};
};

}  // namespace tessik_data::tokenizer
