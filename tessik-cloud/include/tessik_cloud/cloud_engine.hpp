#pragma once
// The small engine the cloud's flag modules share: a cache of flags by text beside their own records,
// and two counters.
#include <cstddef>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_cloud/types.hpp"

namespace tessik_cloud::cloud_engine {
namespace kit = tessik_core::kit;

template <typename Self>
struct FlagEngine : kit::SmallEngine<Self, types::CloudAlert, std::string, bool> {
    static constexpr std::size_t cache_capacity = 10'000;
    kit::Counters<2> counters{};
};

}  // namespace tessik_cloud::cloud_engine
