#pragma once
// The small engine every hardware module is: a text cache of 10,000 counts beside its own tables,
// two counters, and no accounting (its cache stays unnamed).
#include <cstddef>
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_hardware/types.hpp"

namespace tessik_hardware::hardware_engine {
namespace kit = tessik_core::kit;

template <typename Self>
struct HardwareEngine : kit::SmallEngine<Self, types::HardwareAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Counters<2> counters{};
};

}  // namespace tessik_hardware::hardware_engine
