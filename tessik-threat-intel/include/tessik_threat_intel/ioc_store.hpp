#pragma once
// Holds the indicators of compromise the other modules match against.
#include <cstdint>
#include <string>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_threat_intel/types.hpp"

namespace tessik_threat_intel::ioc_store {
namespace kit = tessik_core::kit;
using namespace kit::literals;

using IocStoreReport = types::ReportFigures;

struct IocStore : kit::Report<IocStore, types::ThreatAlert, std::string, std::uint8_t, IocStoreReport> {
    static constexpr auto components = kit::components({{"ioc_cache", 32_MiB}, {"ioc_audit", 2_MiB}});
    // Far fewer indicators are tracked for pruning than the cache holds.
    static constexpr kit::ReportParams params{.cache_capacity = 500'000, .prune_limit = 10'000};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};
    kit::Locked<kit::Map<std::string, types::Ioc>> iocs;
    kit::Counters<3> counters{};
};

}  // namespace tessik_threat_intel::ioc_store
