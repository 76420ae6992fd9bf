#pragma once
// The small engine the volume monitor, the clipboard guard and the watermarker share: a text cache
// of 10,000 counts beside their own tables, and no accounting (the cache stays unnamed).
#include <cstddef>
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_exfiltration/types.hpp"

namespace tessik_exfiltration::exfil_engine {
namespace kit = tessik_core::kit;

template <typename Self>
struct ExfilEngine : kit::SmallEngine<Self, types::ExfilAlert, std::string, std::uint64_t> {
    static constexpr std::size_t cache_capacity = 10'000;
};

}  // namespace tessik_exfiltration::exfil_engine
