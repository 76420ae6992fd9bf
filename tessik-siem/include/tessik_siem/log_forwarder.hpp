/*
 * Combines the kit's report skeleton with a list of destinations and a queue of events, each
 * behind its own lock. The constructor's argument goes to the base as the pruning limit and is
 * also kept as a field. The queue is a plain vector that this argument does not bound.
 */
#pragma once
// Forwards log events to the configured destinations.
#include <cstdint>
#include <string>
#include <vector>

#include <tessik_core/kit/skeletons.hpp>

#include "tessik_siem/types.hpp"

namespace tessik_siem::log_forwarder {
namespace kit = tessik_core::kit;
using namespace kit::literals;

struct ForwardDestination {
    std::string name;
    std::string address;
    std::uint64_t forwarded = 0;
};

using ForwarderReport = types::ReportFigures;

struct LogForwarder : kit::Report<LogForwarder, kit::NoAlerts, std::string, std::uint8_t, ForwarderReport> {
    static constexpr auto components =
        kit::components({{"forwarder_cache", 8_MiB}, {"forwarder_audit", 256_KiB}});
    static constexpr kit::compute::Mean compute{};
    static constexpr kit::fold::MovingAverage fold{0.1, 0.9};

    // The capacity sizes the pruning map only; the cache keeps its own size.
    explicit LogForwarder(std::uint64_t capacity)
        : Report({.cache_capacity = 1'000, .prune_limit = capacity}), capacity(capacity) {}

    kit::Locked<std::vector<ForwardDestination>> destinations;
    kit::Locked<std::vector<types::LogEvent>> queue;
    // Keeps the argument for reference; changing it later does not resize the pruning map. With
    // 5'000, that map holds up to 5'000 entries and the cache still 1'000.
    std::uint64_t capacity;
    kit::Counters<2> counters{};
};

}  // namespace tessik_siem::log_forwarder
