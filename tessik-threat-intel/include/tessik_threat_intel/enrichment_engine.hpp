#pragma once
// Adds context to indicators: where they resolve, who owns them, which campaigns name them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_threat_intel/types.hpp"

namespace tessik_threat_intel::enrichment_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct EnrichmentData {
    std::string indicator;
    std::optional<std::string> country;
    std::optional<std::string> owner;
    std::vector<std::string> campaigns;
    double risk = 0.0;
    std::int64_t enriched_at = 0;  // seconds since the Unix epoch, UTC
};

struct EnrichmentEngine : kit::SmallEngine<EnrichmentEngine, types::ThreatAlert, std::string, std::uint8_t> {
    static constexpr auto components = kit::components({{"enrichment_engine", 8_MiB}});
    static constexpr std::size_t cache_capacity = 100'000;
    kit::Locked<kit::Map<std::string, EnrichmentData>> enriched;
    kit::Counters<1> counters{};
};

}  // namespace tessik_threat_intel::enrichment_engine
