#pragma once
// Removes or generalises identifying values.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_privacy/types.hpp"

namespace tessik_privacy::anonymizer {
namespace kit = tessik_core::kit;

struct Anonymizer : kit::SmallEngine<Anonymizer, types::PrivacyAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;

    kit::Counters<2> counters{};
};

}  // namespace tessik_privacy::anonymizer
