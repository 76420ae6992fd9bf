/*
 * Declares keyword rules that carry a numeric level, and an engine that stores them with counts by
 * level. The rule list starts empty.
 */
#pragma once
// Labels data with a sensitivity level by keyword rules; it ships with none.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_data/types.hpp"

namespace tessik_data::classification_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ClassificationRule {
    std::vector<std::string> keywords;
    std::uint8_t level = 0;
};

struct ClassificationEngine : kit::SmallEngine<ClassificationEngine, types::DataAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"classification_engine", 4_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;

    kit::Locked<std::vector<ClassificationRule>> rules;
    // Keyed by text while a level is a std::uint8_t: std::to_string turns 3 into "3", whereas
    // appending the number itself would add a character.
    kit::Locked<kit::Map<std::string, std::uint64_t>> level_counts;
    kit::Counters<1> counters{};
};

}  // namespace tessik_data::classification_engine
