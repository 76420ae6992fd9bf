#pragma once
// Tracks the AI provider keys in use and whether each has been seen exposed.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_ai/types.hpp"

namespace tessik_ai::api_key_monitor {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct KeyUsage {
    std::string provider;
    std::string fingerprint;  // never the key itself
    std::int64_t first_seen = 0;
    std::int64_t last_seen = 0;
    std::uint64_t uses = 0;
};

struct ApiKeyMonitor : kit::SmallEngine<ApiKeyMonitor, types::AiAlert, std::string, bool> {
    static constexpr auto components = kit::components({{"api_key_monitor", 1_MiB}});
    static constexpr std::size_t cache_capacity = 5'000;
    kit::Locked<kit::Map<std::string, KeyUsage>> keys;
    kit::Counters<2> counters{};
};

}  // namespace tessik_ai::api_key_monitor
