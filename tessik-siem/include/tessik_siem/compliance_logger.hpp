#pragma once
// Records the events that compliance frameworks ask to be logged, kept for 30 days.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::compliance_logger {
namespace kit = tessik_core::kit;
using namespace kit::literals;
using namespace std::chrono_literals;

struct ComplianceEvent {
    std::string framework;
    std::string control;
    std::string actor;
    std::string outcome;
    std::optional<std::string> evidence;
    std::int64_t timestamp = 0;  // seconds since the Unix epoch, UTC
    std::uint64_t sequence = 0;
};

using ComplianceReport = types::ReportFigures;

struct ComplianceLogger
    : kit::Report<ComplianceLogger, kit::NoAlerts, std::string, std::uint8_t, ComplianceReport> {
    static constexpr auto components =
        kit::components({{"compliance_cache", 8_MiB}, {"compliance_audit", 256_KiB}});
    static constexpr kit::compute::PercentAbove compute{.t = 0.5};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // The capacity sizes the pruning map only; the cache keeps its own size.
    explicit ComplianceLogger(std::uint64_t capacity)
        : Report({.cache_capacity = 10'000, .prune_limit = capacity, .max_age = 2'592'000s}), capacity(capacity) {}

    kit::Locked<std::vector<ComplianceEvent>> events;
    // framework -> control -> the events' sequence texts
    kit::Locked<kit::Map<std::string, kit::Map<std::string, std::vector<std::string>>>> by_control;
    std::uint64_t capacity;
    kit::Counters<1> counters{};
};

}  // namespace tessik_siem::compliance_logger
