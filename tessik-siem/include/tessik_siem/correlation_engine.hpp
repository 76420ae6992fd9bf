#pragma once
// Matches log events against correlation rules and raises SIEM alerts.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::correlation_engine {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

// How far a rule has got: the events that matched it within its window.
struct RuleState {
    std::string rule;
    std::vector<std::string> event_ids;
    std::int64_t window_start = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t matches = 0;
};

using CorrelationReport = types::ReportFigures;

struct CorrelationEngine
    : kit::Report<CorrelationEngine, kit::NoAlerts, std::string, std::uint32_t, CorrelationReport> {
    static constexpr auto components =
        kit::components({{"correlation_cache", 8_MiB}, {"correlation_audit", 256_KiB}});
    static constexpr kit::ReportParams params{.cache_capacity = 50'000, .prune_limit = 50'000, .max_age = 600s};
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    kit::Locked<std::vector<types::CorrelationRule>> rules;
    kit::Locked<kit::Map<std::string, RuleState>> states;
    kit::Locked<std::vector<types::SiemAlert>> raised;  // never reaches the dashboard
    std::uint64_t alert_limit = 10'000;
    kit::Counters<2> counters{};
};

}  // namespace tessik_siem::correlation_engine
